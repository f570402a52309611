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

Mode choose_mode(std::string_view tail) {
  std::size_t begin = tail.find_first_not_of(' ');
  if (begin == std::string_view::npos) return Mode::kRun;
  std::string word;
  for (char c : tail.substr(begin)) {
    if (c == '\r' || c == '\0') break;
    word.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return word == "SETUP" ? Mode::kSetup : Mode::kRun;
}

}  // namespace hgbell
