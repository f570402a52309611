#pragma once

#include <string>
#include <string_view>

namespace hgbell {

enum class Mode {
  kRun,
  kSetup,
  kWatch,
  kWatchWithWord,
  kShowAnsi,
  kShowMono,
  kShowWithWord,
  kHelp,
  kVersion,
  kUnknownOption
};

/// The command tail as the program's arguments joined by single blanks.
std::string command_tail(int argc, const char* const* argv);

/// Setup mode when the tail, less its leading blanks and in upper case, is
/// exactly "SETUP"; -h or --help, -V or --version as the first word;
/// --watch alone is the watch, and --watch with any word after it a usage
/// error; --show alone or with ansi is the ANSI bulletin shown, with mono
/// the MONO one (either word in any case), with any other word or more a
/// usage error; on Windows /? is the help too; any other first word beginning with "-" is an unknown option;
/// run mode for anything else.
Mode choose_mode(std::string_view tail);

/// The first word of the tail (up to a blank).
std::string first_word(std::string_view tail);
/// The tail after its first word.
std::string_view after_first_word(std::string_view tail);

}  // namespace hgbell
