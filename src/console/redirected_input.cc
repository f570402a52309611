#include "console/redirected_input.h"

#include <cerrno>

#include "base/run_error.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/stream_io.h"

namespace hgbell {

int RedirectedInput::next_byte() {
  if (position_ == length_) {
    if (ended_) return -1;
    const long n = read_some(fd_, buffer_, sizeof buffer_);
    if (n < 0) throw RunError::from_errno("cannot read standard input", errno);
    if (n == 0) {
      ended_ = true;
      return -1;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
  }
  return static_cast<unsigned char>(buffer_[position_++]);
}

std::string RedirectedInput::read_line() {
  std::string line;
  // Each byte is taken as the keyboard would take the key: a tab becomes
  // blanks to the next multiple of 8, and what would make the line longer
  // than 255 characters is left out (a tab as a whole).
  auto take = [&line](int c) {
    std::size_t blanks = c == '\t' ? tab_blanks(line.size()) : 1;
    if (line.size() + blanks > kMaxLineLength) return;
    line.append(blanks, c == '\t' ? ' ' : static_cast<char>(c));
  };
  int c = next_byte();
  if (c < 0) throw RunError("cannot read standard input", "input past end of file");
  bool carriage_return = false;  // held back: it may begin a CR LF
  for (; c >= 0 && c != '\n'; c = next_byte()) {
    if (carriage_return) take('\r');
    carriage_return = c == '\r';
    if (!carriage_return) take(c);
  }
  return line;
}

}  // namespace hgbell
