#pragma once

namespace hgbell {

/// The version, as --version prints it.
inline constexpr const char* kVersion = "2.3";

/// The product's name and version as the banner and the bulletins show it.
inline constexpr const char* kProductLine = "HarrowgateBellwether  (v 2.3)";

}  // namespace hgbell
