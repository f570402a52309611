/*
 * Builds complete lines, kLineEnd included, ready to write; a warning is an error line with its
 * own prefix.
 */
#include "console/log.h"

#include "console/stream_io.h"

namespace hgbell {

std::string error_output_line(std::string_view text) {
  return "hgbell: " + std::string(text) + std::string(kLineEnd);
}

std::string warning_output_line(std::string_view text) {
  return error_output_line("warning: " + std::string(text));
}

}  // namespace hgbell
