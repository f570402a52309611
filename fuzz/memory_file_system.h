#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace hgbell::fuzzing {

/// Files held in memory, so a fuzzer can run millions of inputs without
/// touching the disk. Reads hand out at most `read_chunk` bytes at a time,
/// which drives a reader's refill path at every possible boundary.
class MemoryFileSystem : public FileSystem {
 public:
  void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  const std::string* get(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
  }
  void set_read_chunk(std::size_t bytes) { read_chunk_ = bytes == 0 ? 1 : bytes; }
  /// Descriptors still open: a reader or writer that forgets to close one leaks it.
  std::size_t open_count() const { return open_.size(); }

  int open(const std::string& path, int flags, mode_t) override {
    auto it = files_.find(path);
    if (it == files_.end()) {
      if ((flags & O_CREAT) == 0) return fail(ENOENT);
      it = files_.emplace(path, std::string()).first;
    } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
      return fail(EEXIST);
    }
    if (flags & O_TRUNC) it->second.clear();
    int fd = next_fd_++;
    open_[fd] = Open{path, 0, (flags & O_APPEND) != 0};
    return fd;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return fail(EBADF);
    const std::string& bytes = files_[it->second.path];
    std::size_t left = it->second.position < bytes.size() ? bytes.size() - it->second.position : 0;
    std::size_t n = std::min({size, left, read_chunk_});
    std::memcpy(buffer, bytes.data() + it->second.position, n);
    it->second.position += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t pread(int fd, void* buffer, size_t size, std::int64_t offset) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return fail(EBADF);
    const std::string& bytes = files_[it->second.path];
    std::size_t start = static_cast<std::size_t>(offset);
    std::size_t left = start < bytes.size() ? bytes.size() - start : 0;
    std::size_t n = std::min({size, left, read_chunk_});
    std::memcpy(buffer, bytes.data() + start, n);
    return static_cast<ssize_t>(n);
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return fail(EBADF);
    std::string& bytes = files_[it->second.path];
    if (it->second.append) it->second.position = bytes.size();
    if (bytes.size() < it->second.position + size) bytes.resize(it->second.position + size);
    std::memcpy(bytes.data() + it->second.position, buffer, size);
    it->second.position += size;
    return static_cast<ssize_t>(size);
  }
  int fsync(int fd) override { return open_.count(fd) ? 0 : fail(EBADF); }
  int close(int fd) override { return open_.erase(fd) ? 0 : fail(EBADF); }
  int fstat(int fd, FileInfo* info) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return fail(EBADF);
    return describe(files_[it->second.path], info);
  }
  int stat(const std::string& path, FileInfo* info) override {
    auto it = files_.find(path);
    return it == files_.end() ? fail(ENOENT) : describe(it->second, info);
  }
  int lstat(const std::string& path, FileInfo* info) override { return stat(path, info); }
  ssize_t readlink(const std::string&, std::string*) override { return fail(EINVAL); }
  int fchmod(int fd, mode_t) override { return open_.count(fd) ? 0 : fail(EBADF); }
  int rename(const std::string& from, const std::string& to) override {
    auto it = files_.find(from);
    if (it == files_.end()) return fail(ENOENT);
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(bytes);
    return 0;
  }
  int unlink(const std::string& path) override { return files_.erase(path) ? 0 : fail(ENOENT); }
  int list_directory(const std::string& path, std::vector<std::string>* names) override {
    if (path != ".") return fail(ENOENT);
    names->clear();
    for (const auto& entry : files_) names->push_back(entry.first);
    return 0;
  }

 private:
  struct Open {
    std::string path;
    std::size_t position;
    bool append;
  };

  static int fail(int error) {
    errno = error;
    return -1;
  }
  static int describe(const std::string& bytes, FileInfo* info) {
    *info = FileInfo{};
    info->kind = FileInfo::Kind::kRegular;
    info->size = static_cast<std::int64_t>(bytes.size());
    info->permissions = 0644;
    return 0;
  }

  std::map<std::string, std::string> files_;
  std::map<int, Open> open_;
  int next_fd_ = 3;
  std::size_t read_chunk_ = static_cast<std::size_t>(-1);
};

}  // namespace hgbell::fuzzing
