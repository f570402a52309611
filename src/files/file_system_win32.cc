#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cwchar>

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
constexpr DWORD kRenamePause = 100;

// A lock file that is being deleted refuses access until it is gone: so
// many tries, so far apart, before that is taken for the error it is.
constexpr int kLockTries = 10;
constexpr DWORD kLockPause = 50;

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

HANDLE handle(int fd) {
  return windows::handle_of(fd);
}

int describe(HANDLE file, FileInfo* info) {
  BY_HANDLE_FILE_INFORMATION about;
  const DWORD type = ::GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    // A console, NUL, a pipe: nothing with a size or a file number.
    *info = FileInfo{};
    info->kind = FileInfo::Kind::kOther;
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
  info->device = about.dwVolumeSerialNumber;
  info->file = (static_cast<std::uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow;
  info->permissions = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  return 0;
}

int stat_path(const std::string& path, FileInfo* info, bool follow) {
  const std::wstring name = windows::native_path(path);
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;  // directories too
  if (!follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail_with_last_error();
  const int result = describe(file, info);
  ::CloseHandle(file);
  return result;
}

// The open() flags that Windows' <fcntl.h> lacks, for open_file's own use.
// O_EXLOCK, as on the BSDs, opens the file for this process alone; with
// O_TEMPORARY the file goes when its last descriptor is closed, however the
// process ends.
constexpr int O_NOFOLLOW = 0x100000;
constexpr int O_EXLOCK = 0x800000;

/// open() made of CreateFileW: a C runtime descriptor, binary, or -1 with
/// errno.
int open_file(const std::string& path, int flags) {
  if (path.empty()) return fail(ENOENT);
  const std::wstring name = windows::native_path(path);
  const int access_mode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
  DWORD access = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
  if (access_mode == O_RDONLY || access_mode == O_RDWR) access |= GENERIC_READ;
  if (access_mode == O_WRONLY || access_mode == O_RDWR) access |= GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (flags & O_CREAT) disposition = (flags & O_EXCL) ? CREATE_NEW : OPEN_ALWAYS;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (flags & O_NOFOLLOW) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  if (flags & O_TEMPORARY) {
    attributes |= FILE_FLAG_DELETE_ON_CLOSE;
    access |= DELETE;
  }
  const DWORD share = (flags & O_EXLOCK) ? 0 : kShareAll;
  HANDLE file = ::CreateFileW(name.c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail_open(name);
  if (flags & O_NOFOLLOW) {
    FileInfo info;
    if (describe(file, &info) == 0 && info.kind == FileInfo::Kind::kSymbolicLink) {
      ::CloseHandle(file);
      return fail(ELOOP);
    }
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(file);
    return fail(EMFILE);
  }
  return fd;
}

/// ReadFile at an offset: pread().
ssize_t read_file_at(int fd, void* buffer, size_t size, std::int64_t offset) {
  if (offset < 0) return fail(EINVAL);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
  if (!::ReadFile(handle(fd), buffer, chunk, &got, &at)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;  // at or past the end
    return fail_with_last_error();
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

File FileSystem::open_to_read(const std::string& path, const std::string& label, Links links) {
  const int fd = open_file(path, O_RDONLY | (links == Links::kRefuse ? O_NOFOLLOW : 0));
  if (fd < 0) fail("open", label, errno);
  File file(*this, fd, label);
  FileInfo info;
  if (describe(handle(fd), &info) != 0) fail("open", label, errno);
  refuse_unless_regular(info.kind, label);
  return file;
}

std::size_t FileSystem::read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) {
  const ssize_t n = read_file_at(file.id(), buffer, size, offset);
  if (n < 0) fail("read", file.label(), errno);
  return static_cast<std::size_t>(n);
}

std::int64_t FileSystem::size_of(File& file) {
  FileInfo info;
  if (describe(handle(file.id()), &info) != 0) fail("read", file.label(), errno);
  return info.size;
}

File FileSystem::create_new(const std::string& path, const std::string& label, Taken taken) {
  // CREATE_NEW refuses any existing name, a link included.
  return created(open_file(path, O_WRONLY | O_CREAT | O_EXCL), label, taken);
}

void FileSystem::write(File& file, const void* bytes, std::size_t size) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    if (!::WriteFile(handle(file.id()), next, chunk, &written, nullptr)) {
      fail("write", file.label(), windows::errno_from(::GetLastError()));
    }
    if (written == 0) fail("write", file.label(), ENOSPC);
    next += written;
    size -= written;
  }
}

void FileSystem::sync(File& file) {
  if (::FlushFileBuffers(handle(file.id()))) return;
  const int error = windows::errno_from(::GetLastError());
  if (error != EINVAL && error != EROFS) fail("write", file.label(), error);
}

void FileSystem::set_permissions(File& file, unsigned) {
  // Windows keeps no permission bits: a replacement has the folder's
  // access rights, as any new file there.
  if (handle(file.id()) == INVALID_HANDLE_VALUE) fail("create", file.label(), EBADF);
}

void FileSystem::close(File& file) {
  const std::string label = file.label();
  if (::_close(file.release()) != 0) fail("write", label, EBADF);
}

bool FileSystem::look(const std::string& path, FileInfo* info, Links links) {
  return stat_path(path, info, links == Links::kFollow) == 0;
}

bool FileSystem::read_link(const std::string& path, std::string* target) {
  // The final path of what the link leads to, through every further link:
  // an absolute path, which the caller takes as it is.
  FileInfo info;
  if (!look(path, &info, Links::kRefuse) || info.kind != FileInfo::Kind::kSymbolicLink) return false;
  HANDLE file = ::CreateFileW(windows::native_path(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = windows::final_path_name(file, final.data(), static_cast<DWORD>(final.size()));
  if (length >= final.size()) {
    final.resize(length + 1);
    length = windows::final_path_name(file, final.data(), static_cast<DWORD>(final.size()));
  }
  ::CloseHandle(file);
  if (length == 0 || length >= final.size()) return false;
  final.resize(length);
  // \\?\C:\dir\file is C:\dir\file; \\?\UNC\server\share is \\server\share.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() < 4 + 248) {
    final = final.substr(4);
  }
  *target = windows::narrow(final);
  return true;
}

bool FileSystem::list_folder(const std::string& path, std::vector<std::string>* names) {
  std::string pattern = path;
  if (!pattern.empty() && !separator(pattern.back())) pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(windows::native_path(pattern).c_str(), FindExInfoStandard, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  names->clear();
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names->push_back(windows::narrow(name));
  } while (::FindNextFileW(search, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  return error == ERROR_NO_MORE_FILES;
}

void FileSystem::replace(const std::string& from, const std::string& to, const std::string& label) {
  const std::wstring source = windows::native_path(from);
  const std::wstring target = windows::native_path(to);
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    const DWORD error = ::GetLastError();
    // Another program has the target open without letting it be replaced
    // (or is just deleting it): its turn may end in a moment.
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      (error == ERROR_ACCESS_DENIED &&
                       !(::GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)));
    if (!held) fail("replace", label, windows::errno_from(error));
    if (attempt == kRenameTries) fail("replace", label, EBUSY);
    ::Sleep(kRenamePause);
  }
}

void FileSystem::sync_folder(const std::string&) {
  // A folder cannot be flushed; renames are made durable as they are made
  // (MOVEFILE_WRITE_THROUGH), so there is nothing to do.
}

FileSystem::NewName FileSystem::add_name(const std::string& existing, const std::string& name) {
  if (::CreateHardLinkW(windows::native_path(name).c_str(), windows::native_path(existing).c_str(), nullptr))
    return NewName::kMade;
  return windows::errno_from(::GetLastError()) == EEXIST ? NewName::kTaken : NewName::kCannot;
}

bool FileSystem::remove(const std::string& path) {
  const std::wstring name = windows::native_path(path);
  if (::DeleteFileW(name.c_str())) return true;
  fail_open(name);
  if (errno == ENOENT) return false;
  fail("delete", path, errno);
}

FileSystem::Locking FileSystem::lock_folder(const std::string& folder, const std::string& label, File* lock) {
  // Shared with no one (O_EXLOCK) and gone once closed (O_TEMPORARY): a
  // second run's open fails with a sharing violation while this one lives.
  constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_EXLOCK | O_TEMPORARY;
  std::string path = folder == "." ? "" : folder;
  if (!path.empty() && !separator(path.back())) path += '\\';
  path += FolderLock::kLockFileName;
  // Access is denied to a lock file that is being deleted, as the run
  // that held it ends: that lasts a moment. Denied for longer, it is the
  // folder's rights or a read-only lock file, which no waiting mends.
  for (int attempt = 1;; ++attempt) {
    const int fd = open_file(path, kFlags);
    if (fd >= 0) {
      *lock = File(*this, fd, label);
      return Locking::kLocked;
    }
    if (errno == EBUSY) return Locking::kTaken;
    if (errno != EACCES || attempt == kLockTries) break;
    ::Sleep(kLockPause);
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
