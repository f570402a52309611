#pragma once

#include <memory>
#include <string>

#include "files/file_system.h"
#include "files/output_file.h"

namespace hgbell {

/// Replaces a file only once its new contents are complete: writes go to a
/// temporary file in the target's directory, and commit() flushes it to the
/// disk and renames it over the target. A symbolic link at the target has
/// the file it points to replaced; an existing file keeps its permission
/// bits. Without commit() the temporary file is removed and the target stays
/// as it was.
class AtomicFile {
 public:
  AtomicFile(FileSystem& files, const std::string& path, const std::string& label = {});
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

  /// The file that is replaced: the path with its symbolic links followed.
  const std::string& target() const { return target_; }

  /// A fresh name for a temporary file beside `target`, the form every
  /// temporary file of the program has: .<name>.hgbell-<n>.
  static std::string temporary_name(const std::string& target);
  /// Removes the temporary files of earlier replacements of `target` (the
  /// file a path finally names) that a killed process left: only names of
  /// that form. Only while holding the lock of target's folder, so that no
  /// other run's replacement in progress is among them. Best effort.
  static void remove_leftovers(FileSystem& files, const std::string& target);

  /// The file a path finally names, following symbolic links.
  static std::string resolve_links(FileSystem& files, const std::string& path);

 private:
  void discard();

  FileSystem& files_;
  std::string label_;
  std::string target_;
  std::string temporary_;
  int pending_slot_ = -1;
  std::unique_ptr<OutputFile> out_;
  bool prepared_ = false;
  bool committed_ = false;
};

}  // namespace hgbell
