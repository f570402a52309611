#pragma once

// Shared by the _win32.cc files only: the Win32 calls that Windows XP lacks,
// looked up at run time, each with what stands in for it on XP. The program
// imports only what XP's system libraries export.
#ifndef _WIN32
#error "windows_newer_calls.h is for the Windows build only"
#endif

#include <windows.h>

namespace hgbell::windows {

/// GetFinalPathNameByHandleW with FILE_NAME_NORMALIZED (Vista on). On XP,
/// which has no symbolic links to follow, 0 with ERROR_NOT_SUPPORTED.
DWORD final_path_name(HANDLE file, wchar_t* path, DWORD size);

/// The reparse tag of an open file through GetFileInformationByHandleEx
/// (Vista on). On XP false with ERROR_NOT_SUPPORTED: its reparse points are
/// mount points and junctions, never symbolic links.
bool reparse_tag(HANDLE file, DWORD* tag);

}  // namespace hgbell::windows
