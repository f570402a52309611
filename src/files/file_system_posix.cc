#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/error_text.h"
#include "base/run_error.h"
#include "files/file_system.h"

namespace hgbell {

namespace {

FileInfo::Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileInfo::Kind::kRegular;
  if (S_ISDIR(mode)) return FileInfo::Kind::kDirectory;
  if (S_ISLNK(mode)) return FileInfo::Kind::kSymbolicLink;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileInfo::Kind::kDevice;
  return FileInfo::Kind::kOther;
}

FileInfo described(const struct stat& status) {
  FileInfo info;
  info.kind = kind_of(status.st_mode);
  info.size = static_cast<std::int64_t>(status.st_size);
  info.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  info.id = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  info.permissions = static_cast<unsigned>(status.st_mode & 07777);
  info.owner = Owner{static_cast<std::uint32_t>(status.st_uid), static_cast<std::uint32_t>(status.st_gid)};
  return info;
}

/// open() with the flags every open here has, tried again when a signal
/// cuts it short; -1 with errno.
int open_file(const std::string& path, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

/// Where a symbolic link points; empty when it cannot be read.
std::string link_of(const std::string& path) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

/// A descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int fd() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, std::string label) : InputFile(std::move(label)), fd_(fd) {}

  std::size_t read_at(void* buffer, std::size_t size, std::int64_t offset) override {
    ssize_t n;
    do {
      n = ::pread(fd_.fd(), buffer, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) FileSystem::fail("read", label(), errno);
    return static_cast<std::size_t>(n);
  }
  std::int64_t size() override {
    struct stat status;
    if (::fstat(fd_.fd(), &status) != 0) FileSystem::fail("read", label(), errno);
    return static_cast<std::int64_t>(status.st_size);
  }

 private:
  Descriptor fd_;
};

class PosixNewFile final : public NewFile {
 public:
  PosixNewFile(int fd, std::string label) : NewFile(std::move(label)), fd_(fd) {}

  void write(const void* bytes, std::size_t size) override {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
      const ssize_t n = ::write(fd_.fd(), next, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FileSystem::fail("write", label(), errno);
      if (n == 0) FileSystem::fail("write", label(), ENOSPC);
      next += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  void sync() override {
    if (::fsync(fd_.fd()) != 0 && errno != EINVAL && errno != EROFS) FileSystem::fail("write", label(), errno);
  }
  void close() override {
    if (::close(fd_.release()) != 0) FileSystem::fail("write", label(), errno);
  }

  /// The earlier file's owner and group, as far as the system lets the
  /// process, then its permission bits ("cannot create <label>").
  void take_after(const FileInfo& earlier) {
    if (earlier.owner) take_owner(*earlier.owner);
    if (::fchmod(fd_.fd(), static_cast<mode_t>(earlier.permissions)) != 0) FileSystem::fail("create", label(), errno);
  }

 private:
  void take_owner(const Owner& owner) {
    if (::fchown(fd_.fd(), static_cast<uid_t>(owner.user), static_cast<gid_t>(owner.group)) == 0) return;
    // Not root: the group alone, where the process is a member of it. EINVAL
    // is an owner that this user namespace cannot name.
    if (errno != EPERM && errno != EINVAL) FileSystem::fail("create", label(), errno);
    if (::fchown(fd_.fd(), static_cast<uid_t>(-1), static_cast<gid_t>(owner.group)) == 0) return;
    if (errno != EPERM && errno != EINVAL) FileSystem::fail("create", label(), errno);
  }

  Descriptor fd_;
};

class PosixLock final : public HeldLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}

 private:
  Descriptor fd_;
};

}  // namespace

std::unique_ptr<InputFile> RealFileSystem::open_to_read(const std::string& path, const std::string& label,
                                                        Links links) {
  // O_NONBLOCK so that a FIFO (or a device) at the path cannot make the open
  // hang; it is refused once its type is known. It changes nothing for a
  // regular file.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  const int fd = open_file(path, flags);
  if (fd < 0) fail("open", label, errno);
  auto file = std::make_unique<PosixInputFile>(fd, label);
  struct stat status;
  if (::fstat(fd, &status) != 0) fail("open", label, errno);
  refuse_unless_regular(kind_of(status.st_mode), label);
  return file;
}

std::unique_ptr<NewFile> RealFileSystem::create_new(const std::string& path, const std::string& label, Taken taken,
                                                    const FileInfo* replacing) {
  // O_EXCL refuses any name that exists, a symbolic link included, so
  // nothing is ever written through a link planted there.
  const int fd = open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != EEXIST || taken == Taken::kError) fail("create", label, errno);
    return nullptr;
  }
  auto file = std::make_unique<PosixNewFile>(fd, label);
  if (replacing == nullptr) return file;
  try {
    file->take_after(*replacing);
  } catch (const RunError&) {
    file.reset();
    ::unlink(path.c_str());  // made and refused at one stroke
    throw;
  }
  return file;
}

void RealFileSystem::replace(const std::string& from, const std::string& to, const std::string& label) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail("replace", label, errno);
  // The rename itself made durable. Best effort: a folder that cannot be
  // synced is no reason to fail what has already happened.
  const Descriptor folder(open_file(directory_of(to), O_RDONLY | O_DIRECTORY));
  if (folder.fd() >= 0) (void)::fsync(folder.fd());
}

FileSystem::Kept RealFileSystem::keep_earlier(const std::string& existing, const std::string& name) {
  if (::link(existing.c_str(), name.c_str()) == 0) return Kept::kKept;
  return errno == EEXIST ? Kept::kTaken : Kept::kNotKept;
}

bool RealFileSystem::remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail("delete", path, errno);
}

std::optional<std::vector<std::string>> RealFileSystem::list_folder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

std::optional<FileInfo> RealFileSystem::look_at(const std::string& path, Links links) {
  struct stat status;
  const int result = links == Links::kFollow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  FileInfo info = described(status);
  if (info.kind == FileInfo::Kind::kSymbolicLink) info.link = link_of(path);
  return info;
}

FileSystem::FolderLocking RealFileSystem::lock_folder(const std::string& folder, const std::string& label) {
  const int fd = open_file(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0 && errno == EACCES) {
    // Written and searched but not read (mode 0333): a folder is locked
    // through a descriptor that only reading opens.
    throw RunError("cannot lock " + label, error_text(EACCES) + " (a run must be able to read the folder)");
  }
  if (fd < 0) fail("lock", label, errno);
  auto lock = std::make_unique<PosixLock>(fd);
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return {Locking::kLocked, std::move(lock)};
  if (errno == EWOULDBLOCK) return {Locking::kTaken, nullptr};
  // Some network file systems have no locks at all.
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return {Locking::kNoLocks, nullptr};
  fail("lock", label, errno);
}

std::string RealFileSystem::current_folder() {
  std::string path;
  if (char* found = ::getcwd(nullptr, 0)) {
    path = found;
    std::free(found);
  }
  return path;
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string sibling_of(const std::string& path, const std::string& name) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

bool is_absolute_path(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

}  // namespace hgbell
