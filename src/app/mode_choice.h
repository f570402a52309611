#pragma once

#include <string>
#include <string_view>

namespace hgbell {

enum class Mode { kRun, kSetup };

/// The command tail as the program's arguments joined by single blanks.
std::string command_tail(int argc, const char* const* argv);

/// Setup mode when the tail, less its leading blanks and in upper case, is
/// exactly "SETUP"; run mode for anything else.
Mode choose_mode(std::string_view tail);

}  // namespace hgbell
