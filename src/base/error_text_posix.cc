/*
 * Copies strerror's text at once, since a later call may overwrite it.
 */
#include <cstring>

#include "base/error_text.h"

namespace hgbell {

std::string error_text(int error_number) {
  return std::strerror(error_number);
}

}  // namespace hgbell
