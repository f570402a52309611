#pragma once

#include <string>

namespace hgbell {

/// The system's reason for an errno value, as the causes on standard error
/// give it ("No such file or directory"). One wording on every platform:
/// Windows' C runtime words some of them otherwise, or not at all.
std::string error_text(int error_number);

}  // namespace hgbell
