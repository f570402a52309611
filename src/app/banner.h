#pragma once

#include <string_view>

#include "console/console.h"

namespace hgbell {

/// The three banner lines of run mode, at rows 1, 3 and 5.
void show_banner(Console& console);

/// The blinking line at row 11 that says which name is searched, for a
/// search choice of R/r or A/a; nothing for any other value.
void show_search_mode(Console& console, std::string_view search_choice);

}  // namespace hgbell
