/*
 * Joins the arguments into one string and picks the mode from it, options by the first word and
 * setup by the whole tail.
 */
#include "app/mode_choice.h"

namespace hgbell {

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
  // Without a later blank, find gives npos, and npos - begin is still large enough for substr to
  // take the rest.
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
  if (word == "-h" || word == "--help") return Mode::kHelp;
  if (word == "-V" || word == "--version") return Mode::kVersion;
  // Must follow the known options, which also begin with "-".
  if (!word.empty() && word[0] == '-') return Mode::kUnknownOption;
  std::size_t begin = tail.find_first_not_of(' ');
  if (begin == std::string_view::npos) return Mode::kRun;
  std::string upper;
  for (char c : tail.substr(begin)) {
    // A carriage return or NUL ends the text, so "setup" followed by either still matches, while
    // "setup " with a trailing blank is a plain run.
    if (c == '\r' || c == '\0') break;
    upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return upper == "SETUP" ? Mode::kSetup : Mode::kRun;
}

}  // namespace hgbell
