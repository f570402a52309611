#pragma once

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>

#include "files/file_system.h"

namespace hgbell::testing {

/// The real file system, except for the failures a test asks for: writes to
/// files whose path contains a given text fail (ENOSPC by default) once a
/// byte budget is spent; opens or renames of such paths fail outright.
class FaultyFileSystem : public FileSystem {
 public:
  /// Writes to paths containing `path_part` fail after `budget` bytes.
  void fail_writes(std::string path_part, std::size_t budget = 0, int error = ENOSPC) {
    write_part_ = std::move(path_part);
    write_budget_ = budget;
    write_error_ = error;
  }
  void fail_opens(std::string path_part, int error = EACCES) {
    open_part_ = std::move(path_part);
    open_error_ = error;
  }
  void fail_renames(int error = EXDEV) { rename_error_ = error; }
  /// Only renames onto paths containing `path_part` fail.
  void fail_renames_to(std::string path_part, int error = EXDEV) {
    rename_part_ = std::move(path_part);
    rename_error_ = error;
  }
  /// Hard links fail, as on a file system that has none.
  void fail_links(int error = EPERM) { link_error_ = error; }
  /// fsync of files whose path contains `path_part` fails, as a disk that
  /// runs full only when the data is flushed.
  void fail_syncs(std::string path_part, int error = ENOSPC) {
    sync_part_ = std::move(path_part);
    sync_error_ = error;
  }
  /// Reads and preads of files whose path contains `path_part` fail (EIO by
  /// default).
  void fail_reads(std::string path_part, int error = EIO) {
    read_part_ = std::move(path_part);
    read_error_ = error;
  }
  /// Runs `action` once, just before the first open of a path containing
  /// `path_part`: something outside the program changes the disk mid-run.
  void before_open(std::string path_part, std::function<void()> action) {
    trigger_part_ = std::move(path_part);
    trigger_ = std::move(action);
  }

  int open(const std::string& path, int flags, mode_t mode) override {
    if (trigger_ && path.find(trigger_part_) != std::string::npos) {
      auto action = std::move(trigger_);
      trigger_ = nullptr;
      action();
    }
    if (!open_part_.empty() && path.find(open_part_) != std::string::npos) {
      errno = open_error_;
      return -1;
    }
    int fd = FileSystem::open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    auto it = paths_.find(fd);
    if (!write_part_.empty() && it != paths_.end() && it->second.find(write_part_) != std::string::npos) {
      if (write_budget_ == 0) {
        errno = write_error_;
        return -1;
      }
      if (size > write_budget_) size = write_budget_;
      write_budget_ -= size;
    }
    return FileSystem::write(fd, buffer, size);
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    if (reads_fail(fd)) return -1;
    return FileSystem::read(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, size_t size, std::int64_t offset) override {
    if (reads_fail(fd)) return -1;
    return FileSystem::pread(fd, buffer, size, offset);
  }
  int fsync(int fd) override {
    auto it = paths_.find(fd);
    if (!sync_part_.empty() && it != paths_.end() && it->second.find(sync_part_) != std::string::npos) {
      errno = sync_error_;
      return -1;
    }
    return FileSystem::fsync(fd);
  }
  int close(int fd) override {
    paths_.erase(fd);
    return FileSystem::close(fd);
  }
  int link(const std::string& from, const std::string& to) override {
    if (link_error_ != 0) {
      errno = link_error_;
      return -1;
    }
    return FileSystem::link(from, to);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (rename_error_ != 0 && (rename_part_.empty() || to.find(rename_part_) != std::string::npos)) {
      errno = rename_error_;
      return -1;
    }
    return FileSystem::rename(from, to);
  }

 private:
  bool reads_fail(int fd) {
    auto it = paths_.find(fd);
    if (read_part_.empty() || it == paths_.end() || it->second.find(read_part_) == std::string::npos) return false;
    errno = read_error_;
    return true;
  }

  std::map<int, std::string> paths_;
  std::string write_part_;
  std::size_t write_budget_ = 0;
  int write_error_ = ENOSPC;
  std::string open_part_;
  int open_error_ = EACCES;
  int rename_error_ = 0;
  int link_error_ = 0;
  std::string rename_part_;
  std::string sync_part_;
  int sync_error_ = ENOSPC;
  std::string read_part_;
  int read_error_ = EIO;
  std::string trigger_part_;
  std::function<void()> trigger_;
};

}  // namespace hgbell::testing
