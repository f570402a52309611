#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
// The open() flags that Windows' <fcntl.h> lacks, for this seam's own use
// (file_system_win32.cc gives each its Windows form). O_EXLOCK, as on the
// BSDs, opens the file for this process alone; with O_TEMPORARY the file
// goes when its last descriptor is closed, however the process ends.
inline constexpr int O_NOFOLLOW = 0x100000;
inline constexpr int O_NONBLOCK = 0x200000;
inline constexpr int O_DIRECTORY = 0x400000;
inline constexpr int O_EXLOCK = 0x800000;
inline constexpr int O_NOCTTY = 0;
#endif

namespace hgbell {

/// What stat() tells of a file, the same on every platform (struct stat
/// has a 32-bit size and no file number on Windows).
struct FileInfo {
  enum class Kind { kRegular, kDirectory, kSymbolicLink, kOther };
  Kind kind = Kind::kOther;
  std::int64_t size = 0;
  /// Which file it is: two paths name one file when both numbers agree
  /// (device and inode; volume serial number and file index on Windows).
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  /// The permission bits, 07777 (on Windows 0666, or 0444 when read-only).
  unsigned permissions = 0;
};

/// The seam through which every file operation goes. It mirrors the POSIX
/// calls (returning -1 and setting errno on failure) so that the real one is
/// a thin pass-through and a test can fail any call on demand. On Windows
/// the same calls are made of the Win32 ones (file_system_win32.cc): paths
/// in code page 437, / and \ both separating; descriptors are binary.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int open(const std::string& path, int flags, mode_t mode = 0666);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t pread(int fd, void* buffer, size_t size, std::int64_t offset);
  virtual ssize_t write(int fd, const void* buffer, size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int fstat(int fd, FileInfo* info);
  virtual int stat(const std::string& path, FileInfo* info);
  virtual int lstat(const std::string& path, FileInfo* info);
  virtual ssize_t readlink(const std::string& path, std::string* target);
  virtual int fchmod(int fd, mode_t mode);
  /// Renames over an existing file in one step. On Windows a target that
  /// another program holds open (the BBS showing the bulletin) is tried
  /// again for a moment before the rename fails with EBUSY.
  virtual int rename(const std::string& from, const std::string& to);
  /// A second name for an existing file (a hard link).
  virtual int link(const std::string& from, const std::string& to);
  /// flock(): LOCK_EX, LOCK_NB and LOCK_UN on an open descriptor (ENOSYS on
  /// Windows, where FolderLock opens a lock file with O_EXLOCK instead).
  virtual int flock(int fd, int operation);
  virtual int unlink(const std::string& path);
  /// Names in a directory (without "." and ".."), or -1 with errno.
  virtual int list_directory(const std::string& path, std::vector<std::string>* names);
};

/// Whether two paths name one and the same existing file (links followed),
/// whatever their spelling; false when either is missing.
bool same_file(FileSystem& files, const std::string& a, const std::string& b);

/// The directory part of a path ("." when it has none), and the name after
/// it. On Windows \ separates as / does, and a drive ("C:") is a directory.
std::string directory_of(const std::string& path);
std::string base_name_of(const std::string& path);
/// `path` with its last part replaced by `name`: a file beside it.
std::string sibling_of(const std::string& path, const std::string& name);
/// Whether a path starts at a root (/; C:\, \\server\ on Windows).
bool is_absolute_path(const std::string& path);

/// Removes a file outside the seam, for the clean-up when the program is
/// ended: async-signal-safe on POSIX (unlink), a Windows console control
/// handler's thread on Windows. Failures are not reported.
void remove_file_now(const char* path);

/// The real file system, shared by the whole program.
FileSystem& system_file_system();

}  // namespace hgbell
