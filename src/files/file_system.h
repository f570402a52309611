#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hgbell {

class FileSystem;

/// What stat() tells of a file, the same on every platform (struct stat
/// has a 32-bit size and no file number on Windows).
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
  /// Which file it is: two paths name one file when both numbers agree
  /// (device and inode; volume serial number and file index on Windows).
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  /// The permission bits, 07777 (on Windows 0666, or 0444 when read-only).
  unsigned permissions = 0;
  /// Its owner and group (user and group numbers; 0 on Windows).
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

/// Whether a symbolic link at a path is followed or refused.
enum class Links { kFollow, kRefuse };

/// The system's handle of an open file: a descriptor on POSIX, a HANDLE on
/// Windows (spelt void* so that this header needs no <windows.h>).
#ifdef _WIN32
using FileHandle = void*;
#else
using FileHandle = int;
#endif

/// A file that a FileSystem opened, and the name its errors give it. It is
/// closed when it goes, without a report (FileSystem::close reports); one
/// that is not open is what a failed attempt that is no error hands back.
class File {
 public:
  File() = default;
  File(FileSystem& files, FileHandle handle, std::string label)
      : files_(&files), handle_(handle), label_(std::move(label)) {}
  File(File&& other) noexcept { *this = std::move(other); }
  File& operator=(File&& other) noexcept;
  ~File();

  bool is_open() const { return files_ != nullptr; }
  /// What the file system that opened it knows it by.
  FileHandle handle() const { return handle_; }
  const std::string& label() const { return label_; }
  /// Forgets the file without closing it: for the file system's close.
  FileHandle release();

 private:
  FileSystem* files_ = nullptr;
  FileHandle handle_{};
  std::string label_;
};

/// The seam through which every file operation goes: what the program does
/// with files, in its own terms. Each failure is a RunError naming the file
/// (by the label given) and the system's reason. The real one is
/// RealFileSystem; a fake implements every operation, so that none it
/// forgot reaches the disk.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- Reading.
  /// Opens a regular file to read, without waiting on a FIFO or a device at
  /// the path, which are refused once opened, as a folder is ("cannot open
  /// <label>"); a symbolic link is refused too when asked.
  virtual File open_to_read(const std::string& path, const std::string& label, Links links = Links::kFollow) = 0;
  /// Reads at most `size` bytes from `offset`; 0 only at the end ("cannot
  /// read <label>"). Fewer bytes than asked is not the end.
  virtual std::size_t read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) = 0;
  /// The file's size now ("cannot read <label>").
  virtual std::int64_t size_of(File& file) = 0;

  // --- Writing.
  /// What create_new does when the name is taken already.
  enum class Taken { kError, kNoFile };
  /// Creates a file that does not exist yet, never through a symbolic link,
  /// to write ("cannot create <label>"). A taken name is that error, or with
  /// Taken::kNoFile a File that is not open.
  virtual File create_new(const std::string& path, const std::string& label, Taken taken = Taken::kError) = 0;
  /// Writes all the bytes ("cannot write <label>"; a write that takes none
  /// is a full disk).
  virtual void write(File& file, const void* bytes, std::size_t size) = 0;
  /// Flushes the file's data to the disk ("cannot write <label>"); a file
  /// that cannot be flushed at all (a pipe, a read-only file system) is not
  /// an error.
  virtual void sync(File& file) = 0;
  /// Gives the file these permission bits ("cannot create <label>").
  virtual void set_permissions(File& file, unsigned permissions) = 0;
  /// Gives the file this owner and group, as far as the system lets the
  /// process (root any; another user only a group it is a member of);
  /// what it refuses stays as it was, without an error. Set before the
  /// permission bits, which a change of owner may clear. Nothing on Windows.
  virtual void set_owner(File& file, std::uint32_t owner, std::uint32_t group) = 0;
  /// Closes the file ("cannot write <label>": data the system held back may
  /// be lost).
  virtual void close(File& file) = 0;

  // --- Names.
  /// What stat() tells of the file at the path (of the link itself when
  /// links are refused); false when nothing can be looked at there.
  virtual bool file_info(const std::string& path, FileInfo* info, Links links = Links::kFollow) = 0;
  /// Where a symbolic link points; false when the path is no link.
  virtual bool read_link(const std::string& path, std::string* target) = 0;
  /// The names in a folder (without "." and ".."); false when it cannot be
  /// listed.
  virtual bool list_folder(const std::string& path, std::vector<std::string>* names) = 0;
  /// Renames `from` over `to` in one step ("cannot replace <label>"). On
  /// Windows a target that another program holds open (the BBS showing the
  /// bulletin) is tried again for a moment first.
  virtual void replace(const std::string& from, const std::string& to, const std::string& label) = 0;
  /// Makes every rename in the folder durable. Best effort: a folder that
  /// cannot be synced is no reason to fail what has already happened.
  virtual void sync_folder(const std::string& path) = 0;
  /// What add_name did: made the name; found it taken; or made none, as
  /// the file system has no hard links or refuses this one (another
  /// device, too many links, no right to make it; on Windows a read-only
  /// file, which is not replaced there and whose second name could not be
  /// removed again).
  enum class NewName { kMade, kTaken, kNoLinks };
  /// A second name for an existing file (a hard link).
  virtual NewName add_name(const std::string& existing, const std::string& name) = 0;
  /// Removes a file's name, read-only or not, as unlink() does ("cannot
  /// delete <path>"); false when there was none. On Windows, where the
  /// read-only attribute stops a delete, it is cleared first, but only for
  /// a file with no other name, which would lose the attribute too.
  virtual bool remove(const std::string& path) = 0;

  // --- Folders.
  /// What lock_folder found.
  enum class Locking { kLocked, kTaken, kNoLocks };
  /// Locks a folder against other runs until `lock` closes: kTaken while
  /// another run holds it, kNoLocks where its file system has no locks (as
  /// some network file systems), `lock` then not open; any other failure is
  /// "cannot lock <label>". Windows cannot lock a folder: the lock there is
  /// the file FolderLock::kLockFileName in it, open for this process alone
  /// and deleted when it is closed, however the process ends.
  virtual Locking lock_folder(const std::string& folder, const std::string& label, File* lock) = 0;

  // --- The process.
  /// Whether the process acts as root (effective user 0), which the
  /// permissions of no file stop; never on Windows.
  virtual bool acting_as_root() = 0;

 protected:
  /// The RunError of a failure, as every file system words it: "cannot
  /// <doing> <name>" (or "cannot <doing>" for no name) and the reason of
  /// the error number.
  [[noreturn]] static void fail(const char* doing, const std::string& name, int error);
};

/// The disk: the POSIX calls (file_system_posix.cc), or the Win32 ones
/// (file_system_win32.cc: paths in code page 437, / and \ both separating,
/// \\?\ past 260 characters). A test that fails or watches an operation
/// derives from it and overrides that one.
class RealFileSystem : public FileSystem {
 public:
  File open_to_read(const std::string& path, const std::string& label, Links links) override;
  std::size_t read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) override;
  std::int64_t size_of(File& file) override;
  File create_new(const std::string& path, const std::string& label, Taken taken) override;
  void write(File& file, const void* bytes, std::size_t size) override;
  void sync(File& file) override;
  void set_permissions(File& file, unsigned permissions) override;
  void set_owner(File& file, std::uint32_t owner, std::uint32_t group) override;
  void close(File& file) override;
  bool file_info(const std::string& path, FileInfo* info, Links links) override;
  bool read_link(const std::string& path, std::string* target) override;
  bool list_folder(const std::string& path, std::vector<std::string>* names) override;
  void replace(const std::string& from, const std::string& to, const std::string& label) override;
  void sync_folder(const std::string& path) override;
  NewName add_name(const std::string& existing, const std::string& name) override;
  bool remove(const std::string& path) override;
  Locking lock_folder(const std::string& folder, const std::string& label, File* lock) override;
  bool acting_as_root() override;

 private:
  /// Refuses a file that was opened to read and is not a regular file.
  static void refuse_unless_regular(FileInfo::Kind kind, const std::string& label);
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
#ifndef _WIN32
/// The current folder's whole path; empty when it has none any more
/// (removed since the program went there). Windows keeps a running
/// program's folder from going, and nothing there asks.
std::string current_folder();
#endif

/// The real file system, shared by the whole program.
FileSystem& system_file_system();

}  // namespace hgbell
