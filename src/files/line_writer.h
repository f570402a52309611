#pragma once

#include <cstdint>
#include <string_view>

#include "files/output_file.h"

namespace hgbell {

/// Writes the quoted and the plain lines of the program's text files onto
/// an open file. Every line ends with CR LF; nothing is escaped or
/// translated.
class LineWriter {
 public:
  explicit LineWriter(OutputFile& out) : out_(out) {}

  /// A double quote, the text unchanged, a double quote, CR LF.
  void quoted_line(std::string_view text);
  /// A text piece of a plain line, unchanged.
  void piece(std::string_view text) { out_.write(text); }
  /// A number piece of a plain line, in number form (" 7 ").
  void number_piece(std::int64_t value);
  /// Ends a plain line.
  void end_line() { out_.write("\r\n"); }

 private:
  OutputFile& out_;
};

}  // namespace hgbell
