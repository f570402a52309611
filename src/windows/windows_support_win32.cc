#include <io.h>

#include <cerrno>

#include "base/cp437.h"
#include "windows/windows_support.h"

namespace hgbell::windows {

// The code page's one table, shared with the POSIX build's UTF-8 terminal;
// all its characters lie in the BMP, one UTF-16 unit each.
std::wstring wide(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (const char byte : bytes)
    text.push_back(static_cast<wchar_t>(cp437::character_of(static_cast<unsigned char>(byte))));
  return text;
}

std::string narrow(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;  // a character past the BMP: none of the code page's
      bytes.push_back('?');
      continue;
    }
    bytes.push_back(static_cast<char>(cp437::byte_of(static_cast<char32_t>(unit)).value_or('?')));
  }
  return bytes;
}

// The \\?\ form takes no / and no relative parts: the path is made whole
// first.
std::wstring native_path(const std::string& path) {
  std::wstring wide_path = wide(path);
  if (wide_path.size() < 248 || wide_path.rfind(L"\\\\?\\", 0) == 0) return wide_path;
  const DWORD length = ::GetFullPathNameW(wide_path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide_path;
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide_path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return wide_path;
  full.resize(written);
  for (wchar_t& c : full) {
    if (c == L'/') c = L'\\';
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

int errno_from(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

void set_errno_from_last_error() {
  errno = errno_from(::GetLastError());
}

HANDLE handle_of(int fd) {
  // The standard streams as the process was given them, also when the C
  // runtime has no descriptor for one.
  if (fd == 0) return ::GetStdHandle(STD_INPUT_HANDLE);
  if (fd == 1) return ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (fd == 2) return ::GetStdHandle(STD_ERROR_HANDLE);
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace hgbell::windows
