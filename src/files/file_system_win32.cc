#include <cerrno>
#include <cwchar>
#include <memory>
#include <optional>
#include <utility>

#include "base/run_error.h"
#include "files/file_system.h"
#include "files/folder_lock.h"
#include "windows/windows_newer_calls.h"
#include "windows/windows_support.h"

namespace hgbell {

namespace {

// Every open lets others read, write, rename and delete the file, as the
// POSIX calls do: the BBS keeps its user file open while a run reads it,
// and a work file may be removed while it is still open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A rename over a bulletin that the BBS holds open for display fails with a
// sharing violation until the BBS closes it: so many tries, so far apart.
constexpr int kRenameTries = 30;
constexpr std::chrono::milliseconds kRenamePause{100};

// A lock file that is being deleted refuses access until it is gone: so
// many tries, so far apart, before that is taken for the error it is.
constexpr int kLockTries = 10;
constexpr std::chrono::milliseconds kLockPause{50};

bool separator(char c) {
  return c == '\\' || c == '/';
}

int fail(int error) {
  errno = error;
  return -1;
}
int fail_with_last_error() {
  windows::set_errno_from_last_error();
  return -1;
}

/// Access denied for a path that is a directory is the POSIX EISDIR.
int fail_open(const std::wstring& path) {
  const DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return fail(EISDIR);
  }
  return fail(windows::errno_from(error));
}

/// Whether the path's last part is a DOS device name (CON, PRN, AUX, NUL,
/// COM1 to COM9, LPT1 to LPT9), which Windows takes for the device in any
/// folder, in any case and with any extension. Such a path is never
/// opened: a port the BBS's modem is on is not touched.
bool dos_device_name(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (separator(path[i]) || (i == 1 && path[i] == ':')) start = i + 1;
  }
  std::string name = path.substr(start, path.find('.', start) - start);
  while (!name.empty() && name.back() == ' ') name.pop_back();  // "CON .TXT" is CON too
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) && name[3] >= '1' &&
         name[3] <= '9';
}

int describe(HANDLE file, FileInfo* info) {
  BY_HANDLE_FILE_INFORMATION about;
  const DWORD type = ::GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    // A console, NUL, a pipe: nothing with a size or a file number.
    *info = FileInfo{};
    info->kind = type == FILE_TYPE_CHAR ? FileInfo::Kind::kDevice : FileInfo::Kind::kOther;
    return 0;
  }
  if (!::GetFileInformationByHandle(file, &about)) return fail_with_last_error();
  info->kind =
      (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileInfo::Kind::kDirectory : FileInfo::Kind::kRegular;
  if (about.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    DWORD tag;
    if (windows::reparse_tag(file, &tag) && tag == IO_REPARSE_TAG_SYMLINK) {
      info->kind = FileInfo::Kind::kSymbolicLink;  // only when opened without following it
    }
  }
  info->size = static_cast<std::int64_t>((static_cast<std::uint64_t>(about.nFileSizeHigh) << 32) | about.nFileSizeLow);
  info->modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(about.ftLastWriteTime.dwHighDateTime) << 32) |
                                             about.ftLastWriteTime.dwLowDateTime);
  info->id = {about.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow};
  info->permissions = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  return 0;
}

int stat_path(const std::string& path, FileInfo* info, bool follow) {
  if (dos_device_name(path)) {
    *info = FileInfo{};
    info->kind = FileInfo::Kind::kDevice;
    return 0;
  }
  const std::wstring name = windows::native_path(path);
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;  // directories too
  if (!follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail_with_last_error();
  const int result = describe(file, info);
  ::CloseHandle(file);
  return result;
}

/// CreateFileW for every open here, with the access to describe the file
/// too: the handle, or INVALID_HANDLE_VALUE with errno. With
/// FILE_FLAG_OPEN_REPARSE_POINT a symbolic link at the path is refused
/// (ELOOP), as O_NOFOLLOW does on POSIX.
HANDLE open_handle(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  if (path.empty()) {
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  const std::wstring name = windows::native_path(path);
  access |= FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  if (flags & FILE_FLAG_DELETE_ON_CLOSE) access |= DELETE;
  HANDLE file = ::CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fail_open(name);
    return INVALID_HANDLE_VALUE;
  }
  if (flags & FILE_FLAG_OPEN_REPARSE_POINT) {
    FileInfo info;
    if (describe(file, &info) == 0 && info.kind == FileInfo::Kind::kSymbolicLink) {
      ::CloseHandle(file);
      errno = ELOOP;
      return INVALID_HANDLE_VALUE;
    }
  }
  return file;
}

/// ReadFile at an offset: pread().
ssize_t read_file_at(HANDLE file, void* buffer, size_t size, std::int64_t offset) {
  if (offset < 0) return fail(EINVAL);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  if (!::ReadFile(file, buffer, chunk, &got, &at)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;  // at or past the end
    return fail_with_last_error();
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

namespace {

/// A HANDLE, closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

class Win32InputFile final : public InputFile {
 public:
  Win32InputFile(HANDLE handle, std::string label) : InputFile(std::move(label)), handle_(handle) {}

  std::size_t read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    const ssize_t n = read_file_at(handle_.get(), buffer, size, offset);
    if (n < 0) FileSystem::fail("read", label(), errno);
    return static_cast<std::size_t>(n);
  }
  std::int64_t size() override {
    FileInfo info;
    if (describe(handle_.get(), &info) != 0) FileSystem::fail("read", label(), errno);
    return info.size;
  }

 private:
  Handle handle_;
};

class Win32NewFile final : public NewFile {
 public:
  Win32NewFile(HANDLE handle, std::string label) : NewFile(std::move(label)), handle_(handle) {}

  void write(const void* bytes, std::size_t size) override {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
      if (!::WriteFile(handle_.get(), next, chunk, &written, nullptr)) {
        FileSystem::fail("write", label(), windows::errno_from(::GetLastError()));
      }
      if (written == 0) FileSystem::fail("write", label(), ENOSPC);
      next += written;
      size -= written;
    }
  }
  void sync() override {
    if (::FlushFileBuffers(handle_.get())) return;
    const int error = windows::errno_from(::GetLastError());
    if (error != EINVAL && error != EROFS) FileSystem::fail("write", label(), error);
  }
  void close() override {
    if (!::CloseHandle(handle_.release())) FileSystem::fail("write", label(), EBADF);
  }

 private:
  Handle handle_;
};

class Win32Lock final : public HeldLock {
 public:
  explicit Win32Lock(HANDLE handle) : handle_(handle) {}

 private:
  Handle handle_;
};

/// Where a symbolic link finally leads, through every further link: an
/// absolute path, which the caller takes as it is; empty when it cannot be
/// found.
std::string final_path_of(const std::string& path) {
  const Handle file(::CreateFileW(windows::native_path(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return {};
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = windows::final_path_name(file.get(), final.data(), static_cast<DWORD>(final.size()));
  if (length >= final.size()) {
    final.resize(length + 1);
    length = windows::final_path_name(file.get(), final.data(), static_cast<DWORD>(final.size()));
  }
  if (length == 0 || length >= final.size()) return {};
  final.resize(length);
  // \\?\C:\dir\file is C:\dir\file; \\?\UNC\server\share is \\server\share.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() < 4 + 248) {
    final = final.substr(4);
  }
  return windows::narrow(final);
}

}  // namespace

std::unique_ptr<InputFile> RealFileSystem::open_to_read(const std::string& path, const std::string& label,
                                                        Links links) {
  if (dos_device_name(path)) refuse_unless_regular(FileInfo::Kind::kDevice, label);
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle = open_handle(path, GENERIC_READ, kShareAll, OPEN_EXISTING, flags);
  if (handle == INVALID_HANDLE_VALUE) fail("open", label, errno);
  auto file = std::make_unique<Win32InputFile>(handle, label);
  FileInfo info;
  if (describe(handle, &info) != 0) fail("open", label, errno);
  refuse_unless_regular(info.kind, label);
  return file;
}

std::unique_ptr<NewFile> RealFileSystem::create_new(const std::string& path, const std::string& label, Taken taken,
                                                    const FileInfo*) {
  // CREATE_NEW refuses any existing name, a link included. Windows keeps no
  // permission bits and no owner to take over: a replacement has the
  // folder's access rights, as any new file there.
  HANDLE handle = open_handle(path, GENERIC_WRITE, kShareAll, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  if (handle != INVALID_HANDLE_VALUE) return std::make_unique<Win32NewFile>(handle, label);
  if (errno != EEXIST || taken == Taken::kError) fail("create", label, errno);
  return nullptr;
}

std::optional<FileInfo> RealFileSystem::look_at(const std::string& path, Links links) {
  FileInfo info;
  if (stat_path(path, &info, links == Links::kFollow) != 0) return std::nullopt;
  if (info.kind == FileInfo::Kind::kSymbolicLink) info.link = final_path_of(path);
  return info;
}

std::optional<std::vector<std::string>> RealFileSystem::list_folder(const std::string& path) {
  std::string pattern = path;
  if (!pattern.empty() && !separator(pattern.back())) pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(windows::native_path(pattern).c_str(), FindExInfoStandard, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(windows::narrow(name));
  } while (::FindNextFileW(search, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) return std::nullopt;
  return names;
}

void RealFileSystem::replace(const std::string& from, const std::string& to, const std::string& label) {
  const std::wstring source = windows::native_path(from);
  const std::wstring target = windows::native_path(to);
  // A read-only file is not replaced. Windows refuses the rename itself,
  // but not every implementation of it does (wine's replaces it).
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) fail("replace", label, EACCES);
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(source.c_str(), target.c_str(), windows::kDurableReplace)) return;
    const DWORD error = ::GetLastError();
    // Another program has the target open without letting it be replaced
    // (or is just deleting it): its turn may end in a moment.
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      (error == ERROR_ACCESS_DENIED &&
                       !(::GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)));
    if (!held) fail("replace", label, windows::errno_from(error));
    if (attempt == kRenameTries) fail("replace", label, EBUSY);
    clock_.pause(kRenamePause);
  }
}

// A copy, not a second name: a second name is one more name of the file the
// BBS holds open, which cannot be removed while it stays open, nor once the
// file is read-only without taking the bulletin's attribute too. A copy is
// the program's own file, which nothing holds and nothing marks.
FileSystem::Kept RealFileSystem::keep_earlier(const std::string& existing, const std::string& name) {
  const std::wstring source = windows::native_path(existing);
  const DWORD attributes = ::GetFileAttributesW(source.c_str());
  // Not replaced on Windows either: nothing to undo.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return Kept::kNotKept;
  const std::wstring copy = windows::native_path(name);
  if (!::CopyFileW(source.c_str(), copy.c_str(), TRUE)) {
    return windows::errno_from(::GetLastError()) == EEXIST ? Kept::kTaken : Kept::kNotKept;
  }
  // Flushed, as the replacement it may come back by is made write-through;
  // with no attribute that would stop its removal.
  bool flushed = false;
  {
    const Handle file(::CreateFileW(copy.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    flushed = file.get() != INVALID_HANDLE_VALUE && ::FlushFileBuffers(file.get());
  }
  if (flushed && ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL)) return Kept::kKept;
  ::DeleteFileW(copy.c_str());
  return Kept::kNotKept;
}

namespace {

/// The attributes of a read-only file that has no other name, or
/// INVALID_FILE_ATTRIBUTES: such a file alone may lose its read-only
/// attribute so that it can be deleted.
DWORD sole_read_only(const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return INVALID_FILE_ATTRIBUTES;
  }
  HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  BY_HANDLE_FILE_INFORMATION about;
  const bool sole = ::GetFileInformationByHandle(file, &about) && about.nNumberOfLinks == 1;
  ::CloseHandle(file);
  return sole ? attributes : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool RealFileSystem::remove(const std::string& path) {
  const std::wstring name = windows::native_path(path);
  if (::DeleteFileW(name.c_str())) return true;
  if (::GetLastError() == ERROR_ACCESS_DENIED) {
    const DWORD attributes = sole_read_only(name);
    const DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        ::SetFileAttributesW(name.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL)) {
      if (::DeleteFileW(name.c_str())) return true;
      const DWORD error = ::GetLastError();
      ::SetFileAttributesW(name.c_str(), attributes);  // as it was, as it stays
      ::SetLastError(error);
    } else {
      ::SetLastError(ERROR_ACCESS_DENIED);
    }
  }
  fail_open(name);
  if (errno == ENOENT) return false;
  fail("delete", path, errno);
}

FileSystem::FolderLocking RealFileSystem::lock_folder(const std::string& folder, const std::string& label) {
  // Shared with no one and gone once closed (FILE_FLAG_DELETE_ON_CLOSE): a
  // second run's open fails with a sharing violation while this one lives.
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE;
  std::string path = folder == "." ? "" : folder;
  if (!path.empty() && !separator(path.back())) path += '\\';
  path += FolderLock::kLockFileName;
  // Access is denied to a lock file that is being deleted, as the run
  // that held it ends: that lasts a moment. Denied for longer, it is the
  // folder's rights or a read-only lock file, which no waiting mends.
  for (int attempt = 1;; ++attempt) {
    HANDLE handle = open_handle(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, kFlags);
    if (handle != INVALID_HANDLE_VALUE) return {Locking::kLocked, std::make_unique<Win32Lock>(handle)};
    if (errno == EBUSY) return {Locking::kTaken, nullptr};
    if (errno != EACCES || attempt == kLockTries) break;
    clock_.pause(kLockPause);
  }
  const int error = errno;
  const DWORD attributes = ::GetFileAttributesW(windows::native_path(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    throw RunError("cannot lock " + label, path + " is read-only: delete it");
  }
  fail("lock", label, error);
}

namespace {

/// Where the name after the last directory begins: past the last / or \,
/// or past a drive's colon ("C:name").
std::size_t name_start(const std::string& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (separator(path[i]) || (i == 1 && path[i] == ':')) start = i + 1;
  }
  return start;
}

}  // namespace

std::string login_name(std::uint32_t user) {
  return "#" + std::to_string(user);
}

std::string RealFileSystem::current_folder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, path.data());
  if (length == 0 || length >= size) return {};
  path.resize(length);
  return windows::narrow(path);
}

std::string directory_of(const std::string& path) {
  const std::size_t start = name_start(path);
  if (start == 0) return ".";
  std::string directory = path.substr(0, start);
  // C:\ and \ stay whole; C:dir\ and dir\ lose their last separator.
  const bool root = directory.size() == 1 || (directory.size() == 3 && directory[1] == ':');
  if (separator(directory.back()) && !root) directory.pop_back();
  if (directory.size() == 2 && directory[1] == ':') directory += '.';  // C: alone is its current folder
  return directory;
}

std::string base_name_of(const std::string& path) {
  return path.substr(name_start(path));
}

std::string sibling_of(const std::string& path, const std::string& name) {
  return path.substr(0, name_start(path)) + name;
}

bool is_absolute_path(const std::string& path) {
  // \\server\share and \dir (on the current drive) as well as C:\dir.
  if (!path.empty() && separator(path[0])) return true;
  return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

}  // namespace hgbell
