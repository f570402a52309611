#pragma once

#include <cstdint>
#include <string>

namespace hgbell {

/// A number as the console and plain lines print it: a blank (or a minus
/// sign), the digits, a blank. 7 gives " 7 ", -1 gives "-1 ".
std::string number_form(std::int64_t value);

}  // namespace hgbell
