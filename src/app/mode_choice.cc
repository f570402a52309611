/*
 * Joins the program's arguments into one string and picks the Mode from its blank-separated words.
 * The joining loses the argument boundaries, so a single quoted argument "--show mono" counts as
 * two words. Option names are matched first and in exact case; only a tail whose first word has no
 * leading "-" can still mean setup.
 */
#include "app/mode_choice.h"

namespace hgbell {

namespace {

/// The text in upper case, up to a CR or a NUL (which end a DOS tail).
std::string upper_case(std::string_view text) {
  std::string upper;
  for (char c : text) {
    if (c == '\r' || c == '\0') break;
    upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return upper;
}

}  // namespace

std::string command_tail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    tail += argv[i];
  }
  return tail;
}

std::string first_word(std::string_view tail) {
  const std::size_t begin = tail.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  // For "  ab cd" begin is 2 and the next blank 4, giving length 2; with no later blank the huge
  // length is cut at the end by substr.
  return std::string(tail.substr(begin, tail.find(' ', begin) - begin));
}

std::string_view after_first_word(std::string_view tail) {
  const std::size_t begin = tail.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  const std::size_t end = tail.find(' ', begin);
  return end == std::string_view::npos ? std::string_view() : tail.substr(end);
}

Mode choose_mode(std::string_view tail) {
  const std::string word = first_word(tail);
  if (word == "--watch") {
    return first_word(after_first_word(tail)).empty() ? Mode::kWatch : Mode::kWatchWithWord;
  }
  if (word == "--show") {
    const std::string_view rest = after_first_word(tail);
    if (!first_word(after_first_word(rest)).empty()) return Mode::kShowWithWord;
    const std::string what = upper_case(first_word(rest));
    if (what.empty() || what == "ANSI") return Mode::kShowAnsi;
    return what == "MONO" ? Mode::kShowMono : Mode::kShowWithWord;
  }
  if (word == "-h" || word == "--help") return Mode::kHelp;
#ifdef _WIN32
  // What every Windows program answers to.
  if (word == "/?") return Mode::kHelp;
#endif
  if (word == "-V" || word == "--version") return Mode::kVersion;
  if (!word.empty() && word[0] == '-') return Mode::kUnknownOption;
  std::size_t begin = tail.find_first_not_of(' ');
  if (begin == std::string_view::npos) return Mode::kRun;
  // The whole rest is compared, not its first word: "setup now" becomes "SETUP NOW" and is a run,
  // as is "setup" with a trailing blank.
  return upper_case(tail.substr(begin)) == "SETUP" ? Mode::kSetup : Mode::kRun;
}

}  // namespace hgbell
