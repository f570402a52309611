#pragma once

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "files/file_system.h"

namespace hgbell::testing {

/// Another file system (the real one unless told), except for the failures
/// a test asks for: writes to files whose path contains a given text fail
/// (ENOSPC by default) once a byte budget is spent; opens or renames of
/// such paths fail outright. Each fails with the RunError the real one
/// would give.
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = system_file_system()) : inner_(inner) {}

  /// Writes to paths containing `path_part` fail after `budget` bytes.
  void fail_writes(std::string path_part, std::size_t budget = 0, int error = ENOSPC) {
    write_part_ = std::move(path_part);
    write_budget_ = budget;
    write_error_ = error;
  }
  void fail_opens(std::string path_part, int error = EACCES) {
    open_part_ = std::move(path_part);
    open_error_ = error;
  }
  void fail_renames(int error = EXDEV) { rename_error_ = error; }
  /// Only renames onto paths containing `path_part` fail.
  void fail_renames_to(std::string path_part, int error = EXDEV) {
    rename_part_ = std::move(path_part);
    rename_error_ = error;
  }
  /// Removals of paths containing `path_part` fail, as on Windows for a
  /// file that another program holds open, or that is read-only.
  void fail_removes(std::string path_part, int error = EACCES) {
    remove_part_ = std::move(path_part);
    remove_error_ = error;
  }
  /// Hard links fail, as on a file system that has none.
  void fail_links() { links_fail_ = true; }
  /// fsync of files whose path contains `path_part` fails, as a disk that
  /// runs full only when the data is flushed.
  void fail_syncs(std::string path_part, int error = ENOSPC) {
    sync_part_ = std::move(path_part);
    sync_error_ = error;
  }
  /// Reads of files whose path contains `path_part` fail (EIO by default).
  void fail_reads(std::string path_part, int error = EIO) {
    read_part_ = std::move(path_part);
    read_error_ = error;
  }
  /// Runs `action` once, just before the first open of a path containing
  /// `path_part`: something outside the program changes the disk mid-run.
  void before_open(std::string path_part, std::function<void()> action) {
    trigger_part_ = std::move(path_part);
    trigger_ = std::move(action);
  }
  /// What is at exactly this path looks as if `owner` owned it.
  void show_owner(const std::string& path, std::uint32_t owner) { owners_[path] = owner; }
  /// What is at exactly this path looks as if it were this file.
  void show_identity(const std::string& path, FileId id) { identities_[path] = id; }
  /// Reads hand out at most `bytes` bytes each.
  void short_reads(std::size_t bytes) { read_chunk_ = bytes; }
  /// Each flush of a file's data ("sync <label>") and each replacement
  /// ("replace <to>"), in order, as they reach the disk.
  void log_durable_steps(std::vector<std::string>* steps) { steps_ = steps; }

  /// Called after each read of an open file, with its label: the host
  /// changes something while a step reads.
  std::function<void(const std::string& label)> after_read;
  /// Called before each write to a new file.
  std::function<void()> before_write;
  /// What an open file's size says, given its real size.
  std::function<std::int64_t(std::int64_t)> size_said;

  std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label, Links links) override {
    opening(path, label, "open");
    return std::make_unique<FaultyInput>(*this, inner_.open_to_read(path, label, links), path);
  }
  std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label, Taken taken,
                                      const FileInfo* replacing) override {
    opening(path, label, "create");
    std::unique_ptr<NewFile> file = inner_.create_new(path, label, taken, replacing);
    if (!file) return nullptr;
    return std::make_unique<FaultyOutput>(*this, std::move(file), path);
  }
  void replace(const std::string& from, const std::string& to, const std::string& label) override {
    if (rename_error_ != 0 && (rename_part_.empty() || to.find(rename_part_) != std::string::npos)) {
      fail("replace", label, rename_error_);
    }
    inner_.replace(from, to, label);
    if (steps_ != nullptr) steps_->push_back("replace " + to);
  }
  Kept keep_earlier(const std::string& existing, const std::string& name) override {
    if (links_fail_) return Kept::kNotKept;
    return inner_.keep_earlier(existing, name);
  }
  bool remove(const std::string& path) override {
    if (matches(path, remove_part_)) fail("delete", path, remove_error_);
    return inner_.remove(path);
  }
  std::optional<std::vector<std::string>> list_folder(const std::string& path) override {
    return inner_.list_folder(path);
  }
  std::optional<FileInfo> look_at(const std::string& path, Links links) override {
    std::optional<FileInfo> info = inner_.look_at(path, links);
    if (auto it = owners_.find(path); info && it != owners_.end()) info->owner = Owner{it->second, 0};
    if (auto it = identities_.find(path); info && it != identities_.end()) info->id = it->second;
    return info;
  }
  FolderLocking lock_folder(const std::string& folder, const std::string& label) override {
    return inner_.lock_folder(folder, label);
  }
  std::string current_folder() override { return inner_.current_folder(); }

 private:
  class FaultyInput final : public InputFile {
   public:
    FaultyInput(FaultyFileSystem& faults, std::unique_ptr<InputFile> inner, std::string path)
        : InputFile(inner->label()), faults_(faults), inner_(std::move(inner)), path_(std::move(path)) {}
    std::size_t read_at(void* buffer, std::size_t size, std::int64_t offset) override {
      if (matches(path_, faults_.read_part_)) fail("read", label(), faults_.read_error_);
      const std::size_t n = inner_->read_at(buffer, std::min(size, faults_.read_chunk_), offset);
      if (faults_.after_read) faults_.after_read(label());
      return n;
    }
    std::int64_t size() override {
      const std::int64_t size = inner_->size();
      return faults_.size_said ? faults_.size_said(size) : size;
    }

   private:
    FaultyFileSystem& faults_;
    std::unique_ptr<InputFile> inner_;
    std::string path_;
  };

  class FaultyOutput final : public NewFile {
   public:
    FaultyOutput(FaultyFileSystem& faults, std::unique_ptr<NewFile> inner, std::string path)
        : NewFile(inner->label()), faults_(faults), inner_(std::move(inner)), path_(std::move(path)) {}
    void write(const void* bytes, std::size_t size) override {
      if (faults_.before_write) faults_.before_write();
      if (!matches(path_, faults_.write_part_)) return inner_->write(bytes, size);
      const std::size_t taken = std::min(size, faults_.write_budget_);
      faults_.write_budget_ -= taken;
      inner_->write(bytes, taken);
      if (taken < size) fail("write", label(), faults_.write_error_);
    }
    void sync() override {
      if (matches(path_, faults_.sync_part_)) fail("write", label(), faults_.sync_error_);
      inner_->sync();
      if (faults_.steps_ != nullptr) faults_.steps_->push_back("sync " + label());
    }
    void close() override { inner_->close(); }

   private:
    FaultyFileSystem& faults_;
    std::unique_ptr<NewFile> inner_;
    std::string path_;
  };

  void opening(const std::string& path, const std::string& label, const char* doing) {
    if (trigger_ && path.find(trigger_part_) != std::string::npos) {
      auto action = std::move(trigger_);
      trigger_ = nullptr;
      action();
    }
    if (matches(path, open_part_)) fail(doing, label, open_error_);
  }
  static bool matches(const std::string& path, const std::string& part) {
    return !part.empty() && path.find(part) != std::string::npos;
  }

  FileSystem& inner_;
  std::map<std::string, std::uint32_t> owners_;
  std::map<std::string, FileId> identities_;
  std::size_t read_chunk_ = static_cast<std::size_t>(-1);
  std::vector<std::string>* steps_ = nullptr;
  std::string write_part_;
  std::size_t write_budget_ = 0;
  int write_error_ = ENOSPC;
  std::string open_part_;
  int open_error_ = EACCES;
  int rename_error_ = 0;
  bool links_fail_ = false;
  std::string remove_part_;
  int remove_error_ = EACCES;
  std::string rename_part_;
  std::string sync_part_;
  int sync_error_ = ENOSPC;
  std::string read_part_;
  int read_error_ = EIO;
  std::string trigger_part_;
  std::function<void()> trigger_;
};

/// Writes `bytes` as the whole new contents of the file `path` finally
/// names, through an AtomicFile.
inline void write_through(FileSystem& files, const std::string& path, const std::string& bytes,
                          Acting acting = Acting::kAsUser) {
  AtomicFile file(files, files.final_target(path, acting), path);
  file.out().write(bytes);
  file.commit();
}

}  // namespace hgbell::testing
