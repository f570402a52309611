/*
 * Carries out the file operations with POSIX calls, followed by helpers that take paths apart as
 * text. An opened descriptor is handed to a File, which closes it when it goes, so the error paths
 * after an open need no clean-up of their own. Calls that a signal can cut short are repeated on
 * EINTR, and other failures either become a RunError made from errno or, where a caller can go on
 * without the result, a plain return value.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/error_text.h"
#include "base/run_error.h"
#include "files/file_system.h"

namespace hgbell {

namespace {

// A symbolic link shows up here only after lstat, since stat and fstat describe what was opened or
// pointed to. FIFOs and sockets fall through to kOther.
FileInfo::Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileInfo::Kind::kRegular;
  if (S_ISDIR(mode)) return FileInfo::Kind::kDirectory;
  if (S_ISLNK(mode)) return FileInfo::Kind::kSymbolicLink;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileInfo::Kind::kDevice;
  return FileInfo::Kind::kOther;
}

// Takes the result of the stat call along with its buffer, because the buffer holds nothing usable
// after a failure; `info` is then left as it was.
int describe(int result, const struct stat& status, FileInfo* info) {
  if (result != 0) return result;
  info->kind = kind_of(status.st_mode);
  info->size = static_cast<std::int64_t>(status.st_size);
  info->modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  info->device = static_cast<std::uint64_t>(status.st_dev);
  info->file = static_cast<std::uint64_t>(status.st_ino);
  info->permissions = static_cast<unsigned>(status.st_mode & 07777);
  info->owner = static_cast<std::uint32_t>(status.st_uid);
  info->group = static_cast<std::uint32_t>(status.st_gid);
  return 0;
}

/// open() with the flags every open here has, tried again when a signal
/// cuts it short; -1 with errno.
int open_file(const std::string& path, int flags, mode_t mode = 0666) {
  // O_CLOEXEC keeps the descriptor from programs that this process starts. The mode counts only
  // when the flags create a file, and the umask is taken off it.
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

File RealFileSystem::open_to_read(const std::string& path, const std::string& label, Links links) {
  // O_NONBLOCK so that a FIFO (or a device) at the path cannot make the open
  // hang; it is refused once its type is known. It changes nothing for a
  // regular file.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  const int fd = open_file(path, flags);
  if (fd < 0) fail("open", label, errno);
  File file(*this, fd, label);
  struct stat status;
  // The type is asked of the open descriptor, not of the path, so it belongs to the very file that
  // will be read even if the path is renamed meanwhile. A throw here closes the descriptor through
  // `file`.
  if (::fstat(fd, &status) != 0) fail("open", label, errno);
  refuse_unless_regular(kind_of(status.st_mode), label);
  return file;
}

std::size_t RealFileSystem::read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) {
  ssize_t n;
  do {
    // pread takes its own offset and leaves the descriptor's position alone, so reads may come in
    // any order.
    n = ::pread(file.handle(), buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) fail("read", file.label(), errno);
  return static_cast<std::size_t>(n);
}

std::int64_t RealFileSystem::size_of(File& file) {
  struct stat status;
  if (::fstat(file.handle(), &status) != 0) fail("read", file.label(), errno);
  return static_cast<std::int64_t>(status.st_size);
}

File RealFileSystem::create_new(const std::string& path, const std::string& label, Taken taken) {
  // O_EXCL refuses any name that exists, a symbolic link included, so
  // nothing is ever written through a link planted there.
  const int fd = open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd >= 0) return File(*this, fd, label);
  // Only a taken name under Taken::kNoFile gets past this line; a missing folder or a refused
  // permission throws in either mode.
  if (errno != EEXIST || taken == Taken::kError) fail("create", label, errno);
  return File();
}

void RealFileSystem::write(File& file, const void* bytes, std::size_t size) {
  const char* next = static_cast<const char*>(bytes);
  // A write may take only part of the bytes: if 4 of 10 are taken, the next turn starts 4 further
  // on with 6 left. Taking none must be an error, or the loop would never end.
  while (size > 0) {
    const ssize_t n = ::write(file.handle(), next, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("write", file.label(), errno);
    if (n == 0) fail("write", file.label(), ENOSPC);
    next += n;
    size -= static_cast<std::size_t>(n);
  }
}

void RealFileSystem::sync(File& file) {
  if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) fail("write", file.label(), errno);
}

void RealFileSystem::set_permissions(File& file, unsigned permissions) {
  if (::fchmod(file.handle(), static_cast<mode_t>(permissions)) != 0) fail("create", file.label(), errno);
}

void RealFileSystem::set_owner(File& file, std::uint32_t owner, std::uint32_t group) {
  if (::fchown(file.handle(), static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0) return;
  // Not root: the group alone, where the process is a member of it. EINVAL
  // is an owner that this user namespace cannot name.
  if (errno != EPERM && errno != EINVAL) fail("create", file.label(), errno);
  // An owner of -1 tells fchown to leave the owner as it is.
  if (::fchown(file.handle(), static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0) return;
  if (errno != EPERM && errno != EINVAL) fail("create", file.label(), errno);
}

void RealFileSystem::close(File& file) {
  const std::string label = file.label();
  // The file is released before the result is known, so that its destructor does not close the
  // same number again after a failure; by then another open could have been given it.
  if (::close(file.release()) != 0) fail("write", label, errno);
}

bool RealFileSystem::file_info(const std::string& path, FileInfo* info, Links links) {
  struct stat status;
  const int result = links == Links::kFollow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  // False stands for any failure, such as a folder that may not be searched, and not just for a
  // missing file.
  return describe(result, status, info) == 0;
}

bool RealFileSystem::read_link(const std::string& path, std::string* target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    // readlink cuts a long target without saying so, and a full buffer may be such a cut. A target
    // of exactly 256 bytes fills the first buffer, so it is read again with 512 and then trimmed
    // to 256.
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      *target = std::move(buffer);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool RealFileSystem::list_folder(const std::string& path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return false;
  // Cleared only once the folder is open: after a false return the caller's list is unchanged. The
  // names come in the order of readdir, which is not sorted.
  names->clear();
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(std::move(name));
  }
  ::closedir(dir);
  return true;
}

void RealFileSystem::replace(const std::string& from, const std::string& to, const std::string& label) {
  // rename works only within one file system, so `from` has to be on the same one as `to`.
  if (::rename(from.c_str(), to.c_str()) != 0) fail("replace", label, errno);
}

void RealFileSystem::sync_folder(const std::string& path) {
  const int fd = open_file(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

FileSystem::NewName RealFileSystem::add_name(const std::string& existing, const std::string& name) {
  if (::link(existing.c_str(), name.c_str()) == 0) return NewName::kMade;
  return errno == EEXIST ? NewName::kTaken : NewName::kNoLinks;
}

bool RealFileSystem::remove(const std::string& path) {
  // unlink removes a symbolic link itself and not its target. It does not remove folders; that
  // ends in the error below.
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail("delete", path, errno);
}

FileSystem::Locking RealFileSystem::lock_folder(const std::string& folder, const std::string& label, File* lock) {
  const int fd = open_file(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0 && errno == EACCES) {
    // Written and searched but not read (mode 0333): a folder is locked
    // through a descriptor that only reading opens.
    throw RunError("cannot lock " + label, error_text(EACCES) + " (a run must be able to read the folder)");
  }
  if (fd < 0) fail("lock", label, errno);
  // Owns the descriptor from here on, so each way out except kLocked closes it.
  File opened(*this, fd, label);
  int result;
  do {
    // LOCK_NB reports a held lock at once instead of waiting. The lock belongs to this opening of
    // the folder, so a second call in the same process finds it taken too, and it ends when the
    // descriptor is closed.
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    *lock = std::move(opened);
    return Locking::kLocked;
  }
  if (errno == EWOULDBLOCK) return Locking::kTaken;
  // Some network file systems have no locks at all.
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return Locking::kNoLocks;
  fail("lock", label, errno);
}

bool RealFileSystem::acting_as_root() {
  return ::geteuid() == 0;
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // The part before a leading slash is empty, so "/a" needs the root given by name; "b/a" gives
  // "b".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // A path that ends in a slash has an empty base name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string sibling_of(const std::string& path, const std::string& name) {
  std::size_t slash = path.rfind('/');
  // The slash is kept with the folder part, so "/a" gives "/" plus the name, while a bare "a"
  // gives the name alone with no "./" before it.
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

bool is_absolute_path(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

std::string current_folder() {
  std::string path;
  // Given no buffer, getcwd allocates one as long as the path needs, which has to be freed here.
  if (char* found = ::getcwd(nullptr, 0)) {
    path = found;
    std::free(found);
  }
  return path;
}

}  // namespace hgbell
