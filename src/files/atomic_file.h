#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "files/file_system.h"
#include "files/output_file.h"

namespace hgbell {

/// Replaces a file only once its new contents are complete: writes go to a
/// temporary file in the target's directory, and commit() flushes it to the
/// disk and renames it over the target. The target is the file a path
/// finally names (FileSystem::final_target), so that a symbolic link has
/// the file it points to replaced; a link at the target itself is refused.
/// An existing file keeps its permission bits, and its owner and group as
/// far as the system allows. Without commit() the temporary file is removed
/// and the target stays as it was.
class AtomicFile {
 public:
  AtomicFile(FileSystem& files, const std::string& target, const std::string& label = {});
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  OutputFile& out() { return *out_; }
  /// Flushes the new contents to the disk and closes the temporary file,
  /// without replacing the target yet: lets two files be made ready before
  /// either replaces its target.
  void prepare();
  /// Replaces the target (after prepare(), if not called yet).
  void commit();
  /// commit(), keeping the file it replaces under a second name (a hard
  /// link; on Windows a copy) until put_back_earlier() or drop_earlier(): so that a
  /// replacement can be undone when another made with it fails.
  void commit_keeping_earlier();
  /// After commit_keeping_earlier() (else nothing): the earlier file back
  /// in the target's place, or no file when there was none before. Where
  /// the file system made no second name, the new file stays. Best effort,
  /// as it runs while the error that wants it is on its way.
  void put_back_earlier();
  /// After commit_keeping_earlier(): the second name removed, as the
  /// replacement stands. The replacement stands whether or not that works:
  /// a second name that stays is the error of its removal returned ("cannot
  /// delete <name>"), a leftover for the next run's remove_leftovers.
  [[nodiscard]] std::optional<RunError> drop_earlier();

  /// The file that is replaced.
  const std::string& target() const { return target_; }

  /// Refuses (RunError "cannot create <label>") to replace what is there but
  /// is no regular file: a folder, a device, a FIFO or a socket, which a
  /// rename would replace as a node (/dev/null turned into a bulletin).
  static void refuse_unless_replaceable(const std::optional<FileInfo>& existing, const std::string& label);

  /// A fresh name for a temporary file beside `target`, the form every
  /// temporary file of the program has: .<name>.hgbell-<n>.
  static std::string temporary_name(const std::string& target);
  /// Removes the temporary files of earlier replacements of `target` (the
  /// file a path finally names) that a killed process left: only names of
  /// that form. Only while holding the lock of target's folder, so that no
  /// other run's replacement in progress is among them. Best effort.
  static void remove_leftovers(FileSystem& files, const std::string& target);

 private:
  void discard();

  FileSystem& files_;
  std::string label_;
  std::string target_;
  std::string temporary_;
  int pending_slot_ = -1;
  /// What commit_keeping_earlier() kept: the earlier file's second name
  /// (empty when none was made), whether there was an earlier file, and
  /// whether the replacement can still be put back.
  std::string earlier_;
  bool earlier_existed_ = false;
  bool undoable_ = false;
  std::unique_ptr<OutputFile> out_;
  bool prepared_ = false;
  bool committed_ = false;
};

}  // namespace hgbell
