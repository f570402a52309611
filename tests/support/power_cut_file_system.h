#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace hgbell::testing {

/// Another file system (the real one unless told), recording what a run
/// changes below a folder, so that a test can ask what a power cut after
/// any one change would have left on the disk: only what was made durable
/// for certain, and what was not yet in any of the ways the platform allows.
///
/// What is durable, as the real file system makes it so: a file's data
/// once it is flushed (NewFile::sync); a folder's entries (files made,
/// renamed, linked, removed) once the folder is flushed, which on POSIX
/// each replace does after its rename; on Windows, where a folder cannot
/// be flushed, a replace alone, and only when made write-through. What is
/// not: each change of an entry kept or lost on its own (a rename whole or
/// not at all), and each unflushed file found with its earlier data, its
/// new data, or torn between them, as SQLite's crash tests take unsynced
/// sectors. It forwards every operation, so the run itself goes on as on
/// the disk; the cuts are worked out afterwards.
class PowerCutFileSystem : public FileSystem {
 public:
  /// The files below `root` (a folder's whole path) as they are now, all
  /// durable, are where the record starts.
  explicit PowerCutFileSystem(std::string root, FileSystem& inner = system_file_system());
  ~PowerCutFileSystem() override;

  /// The files below the root, by path relative to it, and their bytes.
  using Disk = std::map<std::string, std::string>;

  /// The cuts there are: 0 before the first change, n after the n-th.
  std::size_t cuts() const { return cuts_.size(); }
  /// What cut `n` may leave: every way when there are at most `limit`,
  /// else `limit` of them drawn with `seed`, the least kept and the most
  /// kept among them.
  std::vector<Disk> outcomes(std::size_t n, std::size_t limit, unsigned seed) const;
  /// Puts `disk` below `root` in place of every file there.
  static void restore(const std::string& root, const Disk& disk);
  /// The files below `root` now.
  static Disk read_disk(const std::string& root);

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

  struct Data;
  struct Change;
  /// The record at one moment: the files at the start, and each change
  /// since, with the data of every file as it stood then.
  struct Record;

 private:
  class Recording;
  /// The path below the root ("" when outside it).
  std::string inside(const std::string& path) const;
  void record(Change change);
  void changed();

  FileSystem& inner_;
  std::string root_;
  std::unique_ptr<Record> now_;
  std::vector<std::shared_ptr<const Record>> cuts_;
};

}  // namespace hgbell::testing
