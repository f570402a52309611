#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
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
  TextForm form = TextForm::of(TextForm::Kind::kUtf8);
  const char* const name = std::setlocale(LC_CTYPE, "");
  // The C locale's ASCII would leave every accent a byte of nothing; a
  // fresh container or a bare su has it.
  const bool plain = name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
  if (!plain && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    if (MB_CUR_MAX == 1) {
      form.kind = TextForm::Kind::kEightBit;
      form.charset = nl_langinfo(CODESET);
      for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char one = static_cast<char>(byte);
        std::mbstate_t state{};
        wchar_t character = 0;
        // glibc's wchar_t is the character's code point.
        if (std::mbrtowc(&character, &one, 1, &state) == 1) {
          form.upper[static_cast<std::size_t>(byte - 0x80)] = static_cast<char32_t>(character);
        }
      }
    } else {
      form.kind = TextForm::Kind::kBytes;
    }
  }
  std::setlocale(LC_CTYPE, kept.c_str());
  return form;
}

}  // namespace hgbell
