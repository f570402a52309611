#pragma once

// Shared by the _win32.cc files only: the Windows forms of text, paths,
// error numbers and descriptors.
#ifndef _WIN32
#error "windows_support.h is for the Windows build only"
#endif

#include <windows.h>

#include <string>
#include <string_view>

namespace hgbell::windows {

/// Every byte the program handles as text is code page 437 (base/cp437.h):
/// that of the bulletins, and so also of hgbell.cfg, the paths in it and
/// what is typed at the keyboard.

/// Bytes of the code page as UTF-16, one character each.
std::wstring wide(std::string_view bytes);
/// UTF-16 as bytes of the code page; '?' for what it cannot show.
std::string narrow(std::wstring_view text);

/// A path for the wide Win32 calls. One that is too long for them (260
/// characters with the terminating NUL; 248 for a directory) goes in the
/// \\?\ form, which takes no / and no relative parts: it is made whole
/// first.
std::wstring native_path(const std::string& path);

/// How a file replaces another (MoveFileExW): over an existing one, and
/// durable once the call returns, as a folder cannot be flushed on Windows.
inline constexpr DWORD kDurableReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

/// The errno value that stands for a Win32 error code, so that one message
/// text (strerror) serves both platforms.
int errno_from(DWORD error);
/// errno_from(GetLastError()), stored in errno.
void set_errno_from_last_error();

/// The handle behind a C runtime descriptor (0, 1 and 2: the process's
/// standard handles); INVALID_HANDLE_VALUE when there is none.
HANDLE handle_of(int fd);

}  // namespace hgbell::windows
