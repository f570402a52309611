#pragma once

#include <string>

namespace hgbell {

/// Turns the bytes of typed keys into a line of text and the bytes that echo
/// it on the terminal.
class LineEditor {
 public:
  enum class Outcome { kEditing, kDone, kBreak };
  struct Step {
    std::string echo;  // bytes for the terminal
    Outcome outcome = Outcome::kEditing;
  };

  Step feed(unsigned char byte);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace hgbell
