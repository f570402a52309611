#pragma once

#include <string>

#include "base/clock.h"

namespace hgbell {

/// The system date as MM/DD/YY (5 March 2024 gives 03/05/24), from one
/// reading of the clock.
std::string today_date(Clock& clock);

}  // namespace hgbell
