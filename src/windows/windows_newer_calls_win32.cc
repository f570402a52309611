#include "windows/windows_newer_calls.h"

namespace hgbell::windows {

namespace {

/// The function `name` of kernel32.dll, or null where this Windows has none.
template <typename Function>
Function* kernel32(const char* name) {
#ifdef HGBELL_FORCE_XP_WAYS
  // A test build only: every lookup fails as it does on XP, so that the
  // tests run the XP ways under a Windows that has the newer calls.
  static_cast<void>(name);
  return nullptr;
#else
  // kernel32.dll is in every process and stays loaded: no reference to keep.
  const HMODULE module = ::GetModuleHandleW(L"kernel32.dll");
  if (module == nullptr) return nullptr;
  // The usual cast of a looked-up function to its own type.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
#endif
}

}  // namespace

DWORD final_path_name(HANDLE file, wchar_t* path, DWORD size) {
  static const auto newer = kernel32<DWORD WINAPI(HANDLE, LPWSTR, DWORD, DWORD)>("GetFinalPathNameByHandleW");
  if (newer == nullptr) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  return newer(file, path, size, 0 /* FILE_NAME_NORMALIZED */);
}

bool reparse_tag(HANDLE file, DWORD* tag) {
  // FILE_ATTRIBUTE_TAG_INFO and its class number (FileAttributeTagInfo),
  // which the headers declare only for Vista on.
  struct {
    DWORD attributes;
    DWORD reparse_tag;
  } info;
  constexpr int kAttributeTagInfo = 9;
  static const auto newer = kernel32<BOOL WINAPI(HANDLE, int, LPVOID, DWORD)>("GetFileInformationByHandleEx");
  if (newer == nullptr) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (!newer(file, kAttributeTagInfo, &info, sizeof info)) return false;
  *tag = info.reparse_tag;
  return true;
}

}  // namespace hgbell::windows
