#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace hgbell {

/// The seam through which every file operation goes. It mirrors the POSIX
/// calls (returning -1 and setting errno on failure) so that the real one is
/// a one-line pass-through and a test can fail any call on demand.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int open(const std::string& path, int flags, mode_t mode = 0666);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t pread(int fd, void* buffer, size_t size, off_t offset);
  virtual ssize_t write(int fd, const void* buffer, size_t size);
  /// Maps `length` bytes of the file from `offset` (a multiple of the page
  /// size) for reading, shared with the file, so that they show what the
  /// file holds when they are read: mmap(PROT_READ, MAP_SHARED). Returns
  /// nullptr with errno when the file cannot be mapped; the caller then
  /// reads it instead.
  virtual const unsigned char* map(int fd, std::size_t length, off_t offset);
  /// Ends a mapping made by map() (munmap).
  virtual int unmap(const unsigned char* address, std::size_t length);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int fstat(int fd, struct stat* info);
  virtual int stat(const std::string& path, struct stat* info);
  virtual int lstat(const std::string& path, struct stat* info);
  virtual ssize_t readlink(const std::string& path, std::string* target);
  virtual int fchmod(int fd, mode_t mode);
  virtual int rename(const std::string& from, const std::string& to);
  /// A second name for an existing file (a hard link).
  virtual int link(const std::string& from, const std::string& to);
  /// flock(): LOCK_EX, LOCK_NB and LOCK_UN on an open descriptor.
  virtual int flock(int fd, int operation);
  virtual int unlink(const std::string& path);
  /// Names in a directory (without "." and ".."), or -1 with errno.
  virtual int list_directory(const std::string& path, std::vector<std::string>* names);
};

/// Whether two paths name one and the same existing file (device and inode,
/// links followed), whatever their spelling; false when either is missing.
bool same_file(FileSystem& files, const std::string& a, const std::string& b);

/// The real file system, shared by the whole program.
FileSystem& system_file_system();

}  // namespace hgbell
