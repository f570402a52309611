#pragma once

#include <cerrno>
#include <map>
#include <string>

#include "frame/file_system.h"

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

  int open(const std::string& path, int flags, mode_t mode) override {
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
  int close(int fd) override {
    paths_.erase(fd);
    return FileSystem::close(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (rename_error_ != 0) {
      errno = rename_error_;
      return -1;
    }
    return FileSystem::rename(from, to);
  }

 private:
  std::map<int, std::string> paths_;
  std::string write_part_;
  std::size_t write_budget_ = 0;
  int write_error_ = ENOSPC;
  std::string open_part_;
  int open_error_ = EACCES;
  int rename_error_ = 0;
};

}  // namespace hgbell::testing
