/*
 * Puts quoted lines and number pieces onto the output file, leaving the text unescaped.
 */
#include "files/line_writer.h"

#include "base/number_form.h"

namespace hgbell {

void LineWriter::quoted_line(std::string_view text) {
  out_.put('"');
  out_.write(text);
  out_.write("\"\r\n");
}

void LineWriter::number_piece(std::int64_t value) {
  out_.write(number_form(value));
}

}  // namespace hgbell
