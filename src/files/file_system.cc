#include "files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace hgbell {

int FileSystem::open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t FileSystem::read(int fd, void* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t FileSystem::pread(int fd, void* buffer, size_t size, off_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, buffer, size, offset);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t FileSystem::write(int fd, const void* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

const unsigned char* FileSystem::map(int fd, std::size_t length, off_t offset) {
  void* address = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, offset);
  return address == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(address);
}
int FileSystem::unmap(const unsigned char* address, std::size_t length) {
  return ::munmap(const_cast<unsigned char*>(address), length);
}

int FileSystem::fsync(int fd) {
  return ::fsync(fd);
}
int FileSystem::close(int fd) {
  return ::close(fd);
}
int FileSystem::fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}
int FileSystem::stat(const std::string& path, struct stat* info) {
  return ::stat(path.c_str(), info);
}
int FileSystem::lstat(const std::string& path, struct stat* info) {
  return ::lstat(path.c_str(), info);
}
int FileSystem::fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int FileSystem::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}
int FileSystem::unlink(const std::string& path) {
  return ::unlink(path.c_str());
}
int FileSystem::link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int FileSystem::flock(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

ssize_t FileSystem::readlink(const std::string& path, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return n;
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      *target = std::move(buffer);
      return n;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int FileSystem::list_directory(const std::string& path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return -1;
  names->clear();
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(std::move(name));
  }
  ::closedir(dir);
  return 0;
}

bool same_file(FileSystem& files, const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  if (files.stat(a, &first) != 0 || files.stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

FileSystem& system_file_system() {
  static FileSystem real;
  return real;
}

}  // namespace hgbell
