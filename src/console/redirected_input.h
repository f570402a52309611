#pragma once

#include <cstddef>
#include <string>

namespace hgbell {

/// Typed lines when standard input is not a terminal (answers piped or
/// redirected from a file): one line per answer, ended by LF or CR LF (a
/// CR at the very end of the input ends the last line too). Tabs become
/// blanks up to the next multiple of 8, and what would make a line longer
/// than 255 characters is dropped, as the keyboard would refuse it.
class RedirectedInput {
 public:
  explicit RedirectedInput(int fd) : fd_(fd) {}

  /// The next line; throws RunError when the input has ended.
  std::string read_line();

 private:
  int next_byte();

  int fd_;
  char buffer_[4096];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

}  // namespace hgbell
