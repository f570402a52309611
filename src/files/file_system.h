#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"

namespace hgbell {

/// Which file a path names: two paths name one file when both numbers agree
/// (device and inode; volume serial number and file index on Windows).
/// What has none (a DOS device, a pipe on Windows) is {0, 0}.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool known() const { return device != 0 || file != 0; }
  bool operator==(const FileId&) const = default;
  bool operator<(const FileId& other) const {
    return device != other.device ? device < other.device : file < other.file;
  }
};

/// Who owns a file, where the platform has owners (user and group numbers).
struct Owner {
  std::uint32_t user = 0;
  std::uint32_t group = 0;
};

/// What a path names, the same on every platform.
struct FileInfo {
  /// kDevice: a character or block device; on Windows also a DOS device
  /// name (CON, NUL, COM1...), which is never opened to find out.
  enum class Kind { kRegular, kDirectory, kSymbolicLink, kDevice, kOther };
  Kind kind = Kind::kOther;
  std::int64_t size = 0;
  /// When it was last written, in the system's own units (nanoseconds since
  /// 1970 on POSIX, tenths of a microsecond since 1601 on Windows): only
  /// ever compared with another look at the same file.
  std::int64_t modified = 0;
  FileId id;
  /// The permission bits, 07777 (on Windows 0666, or 0444 when read-only).
  unsigned permissions = 0;
  /// None on Windows.
  std::optional<Owner> owner;
  /// For a symbolic link looked at itself: where it points (on Windows the
  /// final path it leads to, through every further link).
  std::string link;
};

/// Whether a symbolic link at a path is followed or refused.
enum class Links { kFollow, kRefuse };

/// Whether the process acts as root (effective user 0), which the
/// permissions of no file stop: the process decides it once, never on
/// Windows. As root, only root's own links are followed.
enum class Acting { kAsUser, kAsRoot };

/// A file open to read. Closed when it goes; each failure is a RunError
/// naming it by its label.
class InputFile {
 public:
  explicit InputFile(std::string label) : label_(std::move(label)) {}
  virtual ~InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& label() const { return label_; }
  /// Reads at most `size` bytes from `offset`; 0 only at the end ("cannot
  /// read <label>"). Fewer bytes than asked is not the end.
  virtual std::size_t read_at(void* buffer, std::size_t size, std::int64_t offset) = 0;
  /// The file's size now ("cannot read <label>").
  virtual std::int64_t size() = 0;

 private:
  std::string label_;
};

/// A new file open to write. Closed without a report when it goes: only
/// close() reports.
class NewFile {
 public:
  explicit NewFile(std::string label) : label_(std::move(label)) {}
  virtual ~NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  const std::string& label() const { return label_; }
  /// Writes all the bytes ("cannot write <label>"; a write that takes none
  /// is a full disk).
  virtual void write(const void* bytes, std::size_t size) = 0;
  /// Flushes the file's data to the disk ("cannot write <label>"); a file
  /// that cannot be flushed at all (a pipe, a read-only file system) is not
  /// an error.
  virtual void sync() = 0;
  /// Closes the file ("cannot write <label>": data the system held back may
  /// be lost). Once closed, nothing more is written.
  virtual void close() = 0;

 private:
  std::string label_;
};

/// A folder's lock, held for as long as the object lives.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

/// The seam through which every file operation goes: what the program does
/// with files, in its own terms. Each failure is a RunError naming the file
/// (by the label given) and the system's reason. The real one is
/// RealFileSystem; a fake implements every operation, so that none it
/// forgot reaches the disk.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Opens a regular file to read, without waiting on a FIFO or a device at
  /// the path, which are refused once opened, as a folder is ("cannot open
  /// <label>"); a symbolic link is refused too when asked.
  virtual std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label,
                                                  Links links = Links::kFollow) = 0;

  /// What create_new does when the name is taken already.
  enum class Taken { kError, kNoFile };
  /// Creates a file that does not exist yet, never through a symbolic link,
  /// to write ("cannot create <label>"). A taken name is that error, or with
  /// Taken::kNoFile no file. Given the file it is to replace, it takes that
  /// file's owner and group as far as the system lets the process (root
  /// any; another user only a group it is a member of), then its permission
  /// bits, which a change of owner may clear.
  virtual std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label,
                                              Taken taken = Taken::kError, const FileInfo* replacing = nullptr) = 0;
  /// Renames `from` over `to` in one step, made durable with the folder
  /// ("cannot replace <label>"). On Windows a target that another program
  /// holds open (the BBS showing the bulletin) is tried again for a moment
  /// first.
  virtual void replace(const std::string& from, const std::string& to, const std::string& label) = 0;
  /// What keep_earlier did: kept it; found the name taken; or kept nothing,
  /// as the file system has no hard links or refuses this one (another
  /// device, too many links, no right to make it), or on Windows a
  /// read-only file, which is not replaced there.
  enum class Kept { kKept, kTaken, kNotKept };
  /// Keeps an existing file under a second name too (a hard link; on
  /// Windows a flushed copy, which no other program holds open and no
  /// read-only attribute keeps), so that its replacement can be undone.
  virtual Kept keep_earlier(const std::string& existing, const std::string& name) = 0;
  /// Removes a file's name, read-only or not, as unlink() does ("cannot
  /// delete <path>"); false when there was none. On Windows, where the
  /// read-only attribute stops a delete, it is cleared first, but only for
  /// a file with no other name, which would lose the attribute too.
  virtual bool remove(const std::string& path) = 0;
  /// The names in a folder (without "." and ".."); none when it cannot be
  /// listed.
  virtual std::optional<std::vector<std::string>> list_folder(const std::string& path) = 0;
  /// What the path names (the link itself when links are refused); none
  /// when nothing can be looked at there.
  virtual std::optional<FileInfo> look_at(const std::string& path, Links links = Links::kFollow) = 0;

  /// What lock_folder found, and the lock when it took it.
  enum class Locking { kLocked, kTaken, kNoLocks };
  struct FolderLocking {
    Locking outcome = Locking::kNoLocks;
    std::unique_ptr<HeldLock> lock;
  };
  /// Locks a folder against other runs until the lock goes: kTaken while
  /// another run holds it, kNoLocks where its file system has no locks (as
  /// some network file systems); any other failure is "cannot lock
  /// <label>". Windows cannot lock a folder: the lock there is the file
  /// FolderLock::kLockFileName in it, open for this process alone and
  /// deleted when it is closed, however the process ends.
  virtual FolderLocking lock_folder(const std::string& folder, const std::string& label) = 0;
  /// The current folder's whole path; empty when it has none any more
  /// (removed since the program went there).
  virtual std::string current_folder() = 0;

  /// The file a path finally names, its symbolic links followed (through
  /// look_at); as root, RunError ("cannot create <path>") at a link that
  /// another user owns, which could point root's writes at any file.
  std::string final_target(const std::string& path, Acting acting);

  /// The RunError of a failure, as every file system words it: "cannot
  /// <doing> <name>" (or "cannot <doing>" for no name) and the reason of
  /// the error number.
  [[noreturn]] static void fail(const char* doing, const std::string& name, int error);
  /// The RunError of a file opened to read that is not a regular file.
  static void refuse_unless_regular(FileInfo::Kind kind, const std::string& label);
};

/// The disk: the POSIX calls (file_system_posix.cc), or the Win32 ones
/// (file_system_win32.cc: paths in code page 437, / and \ both separating,
/// \\?\ past 260 characters).
class RealFileSystem : public FileSystem {
 public:
  /// `clock` paces the tries of an operation that another program holds up
  /// for a moment (on Windows: a bulletin the BBS has open, a lock file
  /// being deleted). As root (POSIX), every path is opened one name at a
  /// time from a folder held open: a symbolic link on the way is followed
  /// only when root owns it, and a folder on the way to a write (or locked)
  /// that another user owns or that others may write, but for a sticky
  /// folder of root's such as /tmp, is refused (RunError, with the cure).
  explicit RealFileSystem(Clock& clock, Acting acting = Acting::kAsUser) : clock_(clock), acting_(acting) {}
  std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label, Links links) override;
  std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label, Taken taken,
                                      const FileInfo* replacing) override;
  void replace(const std::string& from, const std::string& to, const std::string& label) override;
  Kept keep_earlier(const std::string& existing, const std::string& name) override;
  bool remove(const std::string& path) override;
  std::optional<std::vector<std::string>> list_folder(const std::string& path) override;
  std::optional<FileInfo> look_at(const std::string& path, Links links) override;
  FolderLocking lock_folder(const std::string& folder, const std::string& label) override;
  std::string current_folder() override;

 private:
  Clock& clock_;
  Acting acting_;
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

/// The real file system, shared by the whole program, as the process acts.
FileSystem& system_file_system(Acting acting = Acting::kAsUser);

/// A user's login name, or #<number> (as sudo -u takes it) for a number
/// with no name (always the number on Windows).
std::string login_name(std::uint32_t user);

}  // namespace hgbell
