#pragma once

#include <cstddef>
#include <string>

#include "base/clock.h"

namespace hgbell {

/// The length of a today date, MM/DD/YY.
inline constexpr std::size_t kTodayDateLength = 8;

/// The system date as MM/DD/YY (5 March 2024 gives 03/05/24), from one
/// reading of the clock.
std::string today_date(Clock& clock);

}  // namespace hgbell
