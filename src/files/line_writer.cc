#include "files/line_writer.h"

#include <charconv>
#include <cstring>

#include "base/number_form.h"

namespace hgbell {

void LineWriter::quoted_line(std::string_view text) {
  out_.put('"');
  out_.write(text);
  out_.write("\"\r\n");
}

void LineWriter::number_line(std::int64_t value) {
  char line[24];  // "-9223372036854775808" CR LF
  char* const end = std::to_chars(line, line + 20, value).ptr;
  std::memcpy(end, "\r\n", 2);
  out_.write(std::string_view(line, static_cast<std::size_t>(end - line) + 2));
}

void LineWriter::number_piece(std::int64_t value) {
  out_.write(number_form(value));
}

}  // namespace hgbell
