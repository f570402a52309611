/*
 * Calls write() in a loop, moving past what each call took, so a false return can leave the first
 * bytes written.
 */
#include "console/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace hgbell {

bool write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace hgbell
