#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "console/stream_io.h"

namespace hgbell {

/// Typed lines when standard input is not a terminal (answers piped or
/// redirected from a file): one line per answer, ended by LF or CR LF (a
/// CR at the very end of the input ends the last line too). A UTF-8 byte
/// order mark at the start of the input, as Windows editors write one, is
/// skipped. Tabs become blanks up to the next multiple of 8, and what would
/// make a line longer than 255 characters is dropped, as the keyboard would
/// refuse it. A text line that is UTF-8 is read as a UTF-8 keyboard's would
/// be, in code page 437; any other is read from the form's character set of
/// a byte a character where code page 437 has the character, and the bytes
/// left are kept as they are. A path line is this machine's name of a file:
/// kept as its bytes (in a UTF-8 locale its UTF-8, a character counting
/// one), except where files are named in code page 437 (Windows), where it
/// is read as a text line is.
class RedirectedInput {
 public:
  enum class Kind { kText, kPath };

  explicit RedirectedInput(int fd, TextForm form = TextForm::of(TextForm::Kind::kBytes))
      : fd_(fd), form_(std::move(form)) {}

  /// The next line; throws RunError when the input has ended, and
  /// UnstorableCharacter for a UTF-8 character of a text line that code
  /// page 437 lacks.
  std::string read_line(Kind kind = Kind::kText);
  /// The length the last line had before its cut to 255; 0 when not cut.
  std::size_t cut_from() const { return cut_from_; }
  /// Whether the last line keeps a byte at or above 128 that no reading of
  /// it vouched for: callers see it as code page 437 shows it.
  bool kept_bytes() const { return kept_bytes_; }
  const TextForm& form() const { return form_; }

 private:
  int next_byte();
  /// The line's bytes in code page 437.
  std::string as_code_page(std::string raw, bool cut);

  int fd_;
  TextForm form_;
  char buffer_[4096];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
  bool started_ = false;
  std::size_t cut_from_ = 0;
  bool kept_bytes_ = false;
};

}  // namespace hgbell
