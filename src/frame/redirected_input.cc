/*
 * Reads answers from a descriptor through a buffer, one line per call.
 */
#include "frame/redirected_input.h"

#include <unistd.h>

#include <cerrno>

#include "frame/console.h"
#include "frame/run_error.h"

namespace hgbell {

int RedirectedInput::next_byte() {
  if (position_ == length_) {
    if (ended_) return -1;
    ssize_t n;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw RunError::from_errno("cannot read standard input", errno);
    if (n == 0) {
      // Remembered, so later calls return -1 without reading again.
      ended_ = true;
      return -1;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
  }
  // The cast keeps byte 255 apart from the -1 that marks the end.
  return static_cast<unsigned char>(buffer_[position_++]);
}

std::string RedirectedInput::read_line() {
  std::string line;
  int c = next_byte();
  // Only an end before any byte is an error; a last line without LF is still returned.
  if (c < 0) throw RunError("cannot read standard input", "input past end of file");
  // Bytes past the length limit are dropped but still consumed, so the next call starts on a new
  // line.
  for (; c >= 0 && c != '\n'; c = next_byte()) {
    if (c == '\t') {
      // Adds at least one blank: length 3 grows to 8, and 8 to 16.
      do {
        if (line.size() < kMaxLineLength) line.push_back(' ');
      } while (line.size() % 8 != 0 && line.size() < kMaxLineLength);
    } else if (line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(c));
    }
  }
  // A CR before the LF belongs to the line end, not to the answer.
  if (!line.empty() && line.back() == '\r' && line.size() <= kMaxLineLength) line.pop_back();
  return line;
}

}  // namespace hgbell
