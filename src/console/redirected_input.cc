#include "console/redirected_input.h"

#include <cerrno>
#include <optional>

#include "base/cp437.h"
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

std::string RedirectedInput::as_code_page(std::string raw, bool cut) const {
  if (form_ != TextForm::kUtf8) return raw;
  // A line cut short may end inside a character: up to three bytes of it.
  for (std::size_t dropped = 0; dropped <= (cut ? 3u : 0u) && dropped < raw.size(); ++dropped) {
    if (const std::optional<cp437::FromUtf8> text =
            cp437::from_utf8(std::string_view(raw).substr(0, raw.size() - dropped))) {
      if (text->missing) throw UnstorableCharacter{*text->missing};
      return text->bytes;
    }
  }
  return raw;  // not UTF-8: taken as code page 437 already
}

std::string RedirectedInput::read_line() {
  // Each character kept is a byte or a UTF-8 character of at most four, so
  // what lies past this many bytes is dropped in any case.
  constexpr std::size_t kMostBytes = 4 * kMaxLineLength;
  std::string raw;
  bool cut = false;
  int c = next_byte();
  if (c < 0) throw RunError("cannot read standard input", "input past end of file");
  bool carriage_return = false;  // held back: it may begin a CR LF
  auto keep = [&](int byte) {
    if (raw.size() < kMostBytes) {
      raw.push_back(static_cast<char>(byte));
    } else {
      cut = true;
    }
  };
  for (; c >= 0 && c != '\n'; c = next_byte()) {
    if (carriage_return) keep('\r');
    carriage_return = c == '\r';
    if (!carriage_return) keep(c);
  }

  // Each character is taken as the keyboard would take the key: a tab
  // becomes blanks to the next multiple of 8, and what would make the line
  // longer than 255 characters is left out (a tab as a whole).
  std::string line;
  for (const char byte : as_code_page(std::move(raw), cut)) {
    const std::size_t blanks = byte == '\t' ? tab_blanks(line.size()) : 1;
    if (line.size() + blanks > kMaxLineLength) continue;
    line.append(blanks, byte == '\t' ? ' ' : byte);
  }
  return line;
}

}  // namespace hgbell
