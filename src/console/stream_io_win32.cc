#include <cerrno>
#include <string>

#include "console/stream_io.h"
#include "windows/windows_support.h"

namespace hgbell {

bool write_all(int fd, const char* bytes, std::size_t length) {
  // WriteFile, not the C runtime's write: no descriptor is in text mode.
  HANDLE handle = windows::handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    errno = EBADF;
    return false;
  }
  while (length > 0) {
    const DWORD chunk = static_cast<DWORD>(length < (1u << 30) ? length : (1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes, chunk, &written, nullptr)) {
      windows::set_errno_from_last_error();
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    length -= written;
  }
  return true;
}

long read_some(int fd, void* buffer, std::size_t size) {
  HANDLE handle = windows::handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    errno = EBADF;
    return -1;
  }
  const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, chunk, &got, nullptr)) {
    const DWORD error = ::GetLastError();
    // The far end of a pipe has closed: the input has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    errno = windows::errno_from(error);
    return -1;
  }
  return static_cast<long>(got);
}

bool is_terminal(int fd) {
  // GetConsoleMode, not _isatty: _isatty is true for NUL and every other
  // character device too.
  DWORD mode = 0;
  return ::GetConsoleMode(windows::handle_of(fd), &mode) != 0;
}

TextForm user_text_form() {
  // The console translates what is typed and shown; a file is Notepad's,
  // whose "ANSI" is the ANSI code page.
  TextForm form;
  const UINT code_page = ::GetACP();
  form.charset = "code page " + std::to_string(code_page);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char one = static_cast<char>(byte);
    wchar_t character = 0;
    // A lead byte of a code page of two-byte characters stands for none.
    if (::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &one, 1, &character, 1) == 1) {
      form.upper[static_cast<std::size_t>(byte - 0x80)] = static_cast<char32_t>(character);
    }
  }
  return form;
}

}  // namespace hgbell
