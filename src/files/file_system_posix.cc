#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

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
  // O_CLOEXEC keeps the descriptor from programs that this process starts. The mode counts only
  // when the flags create a file, and the umask is taken off it.
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

/// Where a symbolic link points, `name` in the folder `folder` (AT_FDCWD:
/// the current one); empty when it cannot be read.
std::string link_of(const std::string& name, int folder = AT_FDCWD) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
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

  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }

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

/// The current folder's whole path; empty when it has none any more.
std::string current_path() {
  std::string path;
  if (char* found = ::getcwd(nullptr, 0)) {
    path = found;
    std::free(found);
  }
  return path;
}

// --- Root's walk. As root no permission stops a write, so a name that
// another user can change on the way (a folder of theirs, or one they may
// write, renamed and a link put in its place between a look and a write)
// could send root's writes to any file. Root therefore opens every path
// one name at a time from a folder it holds open, never following a link
// it does not own, and refuses a folder on the way to a write that another
// user owns or may write: as OpenSSH's StrictModes and sudo do, except a
// sticky folder of root's (/tmp), in which no other user can rename or
// remove root's names, only make new ones, which every write here refuses
// to follow or reuse (O_EXCL, O_NOFOLLOW).

/// Whether the walk leads to a read or to a write (the folders on the way
/// to a write are checked as well as the links).
enum class Use { kRead, kWrite };

/// Where a walk ended: the folder holding the last name, held open, and
/// that name ("." for the folder itself); or the error number of a name on
/// the way that is not there or cannot be opened.
struct Place {
  Descriptor folder{-1};
  // The folder's path, for messages: below the current folder when the
  // walk started there, whose own path is asked for only when a message
  // needs it (a run walks many paths, and nearly never fails).
  std::string shown;
  bool from_current = false;
  std::string name;
  int error = 0;
};

/// The held folder's whole path, for a message.
std::string shown_of(const Place& place) {
  if (!place.from_current) return place.shown;
  const std::string current = current_path();
  return place.shown.empty() ? current : current + "/" + place.shown;
}

/// The names of a path, without empty ones and ".".
std::deque<std::string> names_of(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = slash + 1;
  }
  return names;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

/// The cure for a path that another user can change: that user runs it.
std::string run_as(std::uint32_t user) {
  const std::string name = login_name(user);
  return "; run hgbell as that user: sudo -u " + name + " hgbell";
}

/// Refuses (RunError: "cannot <doing> <label>") a folder on the way to a
/// write that another user owns or that others than root may write.
void check_folder(int fd, const Place& place, const std::string& name, const char* doing, const std::string& label) {
  struct stat status;
  if ((fd == AT_FDCWD ? ::stat(".", &status) : ::fstat(fd, &status)) != 0) FileSystem::fail(doing, label, errno);
  const std::string what = std::string("cannot ") + doing + " " + label;
  const auto shown = [&] {
    const std::string folder = shown_of(place);
    return name.empty() ? folder : joined(folder, name);
  };
  if (status.st_uid != 0) {
    throw RunError(what, "the folder " + shown() + " belongs to " + login_name(status.st_uid) + run_as(status.st_uid));
  }
  const bool sticky = (status.st_mode & S_ISVTX) != 0;
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) {
    throw RunError(what, "its group or others may write the folder " + shown() +
                             ", and so swap what root writes there; make it root's alone: chmod go-w " + shown());
  }
}

/// Walks `path` as root from / or the current folder, one name at a time,
/// each folder opened (O_DIRECTORY, O_NOFOLLOW) from the one before. A
/// symbolic link on the way, or at the end when `last` follows links, is
/// followed only when root owns it; another user's is refused (RunError).
Place walk(const std::string& path, Use use, Links last, const char* doing, const std::string& label) {
  Place place;
  if (path.empty()) {
    place.error = ENOENT;
    return place;
  }
  std::deque<std::string> rest = names_of(path);
  std::string& shown = place.shown;
  const auto start_at = [&](bool root) {
    shown = root ? "/" : "";
    place.from_current = !root;
    // The current folder is held by the process as an open folder is: no
    // rename of its path moves it, so a walk from there needs no descriptor.
    place.folder = Descriptor(root ? open_file("/", O_RDONLY | O_DIRECTORY) : AT_FDCWD);
    if (root && place.folder.fd() < 0) FileSystem::fail(doing, label, errno);
    if (use == Use::kWrite) check_folder(place.folder.fd(), place, "", doing, label);
  };
  start_at(is_absolute_path(path));
  for (int links = 0; !rest.empty();) {
    const std::string name = rest.front();
    rest.pop_front();
    struct stat status;
    if (::fstatat(place.folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      // A last name not there yet is what a new file is made under.
      if (errno == ENOENT && rest.empty()) {
        place.name = name;
        return place;
      }
      place.error = errno;
      return place;
    }
    if (S_ISLNK(status.st_mode) && (!rest.empty() || last == Links::kFollow)) {
      const std::string link = joined(shown_of(place), name);
      if (status.st_uid != 0) {
        throw RunError(std::string("cannot ") + doing + " " + label,
                       link + " is another user's symbolic link, which root does not follow" + run_as(status.st_uid));
      }
      const std::string target = link_of(name, place.folder.fd());
      if (target.empty() || ++links > 40) {
        place.error = target.empty() ? errno : ELOOP;
        return place;
      }
      const std::deque<std::string> more = names_of(target);
      rest.insert(rest.begin(), more.begin(), more.end());
      if (is_absolute_path(target)) start_at(true);
      continue;
    }
    if (rest.empty()) {
      place.name = name;
      return place;
    }
    Descriptor next(::openat(place.folder.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd() < 0) {
      place.error = errno;
      return place;
    }
    shown = joined(shown, name);
    if (use == Use::kWrite) check_folder(next.fd(), place, "", doing, label);
    place.folder = std::move(next);
  }
  place.name = ".";  // the path names a folder: the one held
  return place;
}

/// The walk, its failure a RunError ("cannot <doing> <label>").
Place walked(const std::string& path, Use use, Links last, const char* doing, const std::string& label) {
  Place place = walk(path, use, last, doing, label);
  if (place.error != 0) FileSystem::fail(doing, label, place.error);
  return place;
}

}  // namespace

std::unique_ptr<InputFile> RealFileSystem::open_to_read(const std::string& path, const std::string& label,
                                                        Links links) {
  // O_NONBLOCK so that a FIFO (or a device) at the path cannot make the open
  // hang; it is refused once its type is known. It changes nothing for a
  // regular file.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  int fd;
  if (acting_ == Acting::kAsRoot) {
    const Place place = walked(path, Use::kRead, links, "open", label);
    fd = ::openat(place.folder.fd(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  } else {
    fd = open_file(path, flags);
  }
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
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  Place place;
  int fd;
  if (acting_ == Acting::kAsRoot) {
    place = walked(path, Use::kWrite, Links::kRefuse, "create", label);
    fd = ::openat(place.folder.fd(), place.name.c_str(), kFlags | O_CLOEXEC, 0666);
  } else {
    fd = open_file(path, kFlags);
  }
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
    // Made and refused at one stroke.
    if (place.folder.fd() != -1) {  // walked: the current folder is AT_FDCWD
      ::unlinkat(place.folder.fd(), place.name.c_str(), 0);
    } else {
      ::unlink(path.c_str());
    }
    throw;
  }
  return file;
}

void RealFileSystem::replace(const std::string& from, const std::string& to, const std::string& label) {
  // The rename itself made durable. Best effort: a folder that cannot be
  // synced is no reason to fail what has already happened.
  if (acting_ == Acting::kAsRoot) {
    const Place source = walked(from, Use::kWrite, Links::kRefuse, "replace", label);
    const Place target = walked(to, Use::kWrite, Links::kRefuse, "replace", label);
    if (::renameat(source.folder.fd(), source.name.c_str(), target.folder.fd(), target.name.c_str()) != 0)
      fail("replace", label, errno);
    if (target.folder.fd() == AT_FDCWD) {
      const Descriptor current(open_file(".", O_RDONLY | O_DIRECTORY));
      if (current.fd() >= 0) (void)::fsync(current.fd());
    } else {
      (void)::fsync(target.folder.fd());
    }
    return;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) fail("replace", label, errno);
  const Descriptor folder(open_file(directory_of(to), O_RDONLY | O_DIRECTORY));
  if (folder.fd() >= 0) (void)::fsync(folder.fd());
}

FileSystem::Kept RealFileSystem::keep_earlier(const std::string& existing, const std::string& name) {
  int result;
  if (acting_ == Acting::kAsRoot) {
    const Place earlier = walked(existing, Use::kWrite, Links::kRefuse, "replace", existing);
    const Place second = walked(name, Use::kWrite, Links::kRefuse, "replace", existing);
    result = ::linkat(earlier.folder.fd(), earlier.name.c_str(), second.folder.fd(), second.name.c_str(), 0);
  } else {
    result = ::link(existing.c_str(), name.c_str());
  }
  if (result == 0) return Kept::kKept;
  return errno == EEXIST ? Kept::kTaken : Kept::kNotKept;
}

bool RealFileSystem::remove(const std::string& path) {
  int result;
  if (acting_ == Acting::kAsRoot) {
    const Place place = walk(path, Use::kWrite, Links::kRefuse, "delete", path);
    if (place.error == ENOENT) return false;
    if (place.error != 0) fail("delete", path, place.error);
    result = ::unlinkat(place.folder.fd(), place.name.c_str(), 0);
  } else {
    result = ::unlink(path.c_str());
  }
  if (result == 0) return true;
  if (errno == ENOENT) return false;
  fail("delete", path, errno);
}

std::optional<std::vector<std::string>> RealFileSystem::list_folder(const std::string& path) {
  DIR* dir;
  if (acting_ == Acting::kAsRoot) {
    const Place place = walk(path, Use::kRead, Links::kFollow, "open", path);
    if (place.error != 0) return std::nullopt;
    const int fd = ::openat(place.folder.fd(), place.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    dir = ::fdopendir(fd);
    if (dir == nullptr) ::close(fd);
  } else {
    dir = ::opendir(path.c_str());
  }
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
  if (acting_ == Acting::kAsRoot) {
    // The walk has followed root's own links at the end already.
    const Place place = walk(path, Use::kRead, links, "open", path);
    if (place.error != 0) return std::nullopt;
    if (::fstatat(place.folder.fd(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    FileInfo info = described(status);
    if (info.kind == FileInfo::Kind::kSymbolicLink) info.link = link_of(place.name, place.folder.fd());
    return info;
  }
  const int result = links == Links::kFollow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  FileInfo info = described(status);
  if (info.kind == FileInfo::Kind::kSymbolicLink) info.link = link_of(path);
  return info;
}

FileSystem::FolderLocking RealFileSystem::lock_folder(const std::string& folder, const std::string& label) {
  int fd;
  if (acting_ == Acting::kAsRoot) {
    // Root writes in every folder it locks: the folder itself is checked
    // as those on the way are.
    const Place place = walked(folder, Use::kWrite, Links::kFollow, "lock", label);
    fd = ::openat(place.folder.fd(), place.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    Descriptor held(fd);
    if (held.fd() >= 0) {
      check_folder(held.fd(), place, place.name == "." ? "" : place.name, "lock", label);
    }
    fd = held.release();
  } else {
    fd = open_file(folder, O_RDONLY | O_DIRECTORY);
  }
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
  return current_path();
}

std::string login_name(std::uint32_t user) {
  std::vector<char> buffer(4096);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "#" + std::to_string(user);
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

}  // namespace hgbell
