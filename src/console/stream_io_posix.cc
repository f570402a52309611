#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "console/stream_io.h"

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

long read_some(int fd, void* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

bool is_terminal(int fd) {
  return ::isatty(fd) != 0;
}

TextForm user_text_form() {
  // Only asked, then given back: the rest of the program compares bytes
  // and must not meet a locale's idea of letters.
  const char* const previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = previous != nullptr ? previous : "C";
  TextForm form = TextForm::kCodePage437;
  if (std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    form = TextForm::kUtf8;
  }
  std::setlocale(LC_CTYPE, kept.c_str());
  return form;
}

}  // namespace hgbell
