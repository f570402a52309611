/*
 * Handles one byte per call, keeping the text while the caller sends the echo to the terminal.
 */
#include "frame/line_editor.h"

#include "frame/console.h"

namespace hgbell {

LineEditor::Step LineEditor::feed(unsigned char byte) {
  Step step;
  if (byte == '\r' || byte == '\n') {
    step.outcome = Outcome::kDone;
  } else if (byte == 3) {
    step.echo = "*Break*";
    step.outcome = Outcome::kBreak;
  } else if (byte == 127 || byte == 8) {
    if (!text_.empty()) {
      text_.pop_back();
      // Steps back, blanks the character and steps back again.
      step.echo = "\b \b";
    } else {
      step.echo = "\a";
    }
  } else if (byte >= 32 && text_.size() < kMaxLineLength) {
    text_.push_back(static_cast<char>(byte));
    step.echo.push_back(static_cast<char>(byte));
  } else {
    step.echo = "\a";
  }
  return step;
}

}  // namespace hgbell
