#pragma once

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <string>

#include "files/file_system.h"

namespace hgbell::testing {

/// The real file system, except for the failures a test asks for: writes to
/// files whose path contains a given text fail (ENOSPC by default) once a
/// byte budget is spent; opens or renames of such paths fail outright. Each
/// fails with the RunError the real one would give.
class FaultyFileSystem : public RealFileSystem {
 public:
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

  /// The process looks as if it acted as root, or as if it did not,
  /// whoever runs the test.
  void act_as_root(bool root) { root_ = root ? 1 : 0; }
  /// What is at exactly this path looks as if `owner` owned it.
  void show_owner(const std::string& path, std::uint32_t owner) { owners_[path] = owner; }

  bool acting_as_root() override { return root_ < 0 ? RealFileSystem::acting_as_root() : root_ == 1; }
  bool file_info(const std::string& path, FileInfo* info, Links links) override {
    if (!RealFileSystem::file_info(path, info, links)) return false;
    if (auto it = owners_.find(path); it != owners_.end()) info->owner = it->second;
    return true;
  }
  File open_to_read(const std::string& path, const std::string& label, Links links) override {
    opening(path, label, "open");
    return opened(RealFileSystem::open_to_read(path, label, links), path);
  }
  File create_new(const std::string& path, const std::string& label, Taken taken) override {
    opening(path, label, "create");
    return opened(RealFileSystem::create_new(path, label, taken), path);
  }
  void write(File& file, const void* bytes, std::size_t size) override {
    if (matches(file, write_part_)) {
      const std::size_t taken = std::min(size, write_budget_);
      write_budget_ -= taken;
      RealFileSystem::write(file, bytes, taken);
      if (taken < size) fail("write", file.label(), write_error_);
      return;
    }
    RealFileSystem::write(file, bytes, size);
  }
  std::size_t read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) override {
    if (matches(file, read_part_)) fail("read", file.label(), read_error_);
    return RealFileSystem::read_at(file, buffer, size, offset);
  }
  void sync(File& file) override {
    if (matches(file, sync_part_)) fail("write", file.label(), sync_error_);
    RealFileSystem::sync(file);
  }
  void close(File& file) override {
    paths_.erase(file.handle());
    RealFileSystem::close(file);
  }
  NewName add_name(const std::string& existing, const std::string& name) override {
    if (links_fail_) return NewName::kNoLinks;
    return RealFileSystem::add_name(existing, name);
  }
  bool remove(const std::string& path) override {
    if (!remove_part_.empty() && path.find(remove_part_) != std::string::npos) fail("delete", path, remove_error_);
    return RealFileSystem::remove(path);
  }
  void replace(const std::string& from, const std::string& to, const std::string& label) override {
    if (rename_error_ != 0 && (rename_part_.empty() || to.find(rename_part_) != std::string::npos)) {
      fail("replace", label, rename_error_);
    }
    RealFileSystem::replace(from, to, label);
  }

 private:
  void opening(const std::string& path, const std::string& label, const char* doing) {
    if (trigger_ && path.find(trigger_part_) != std::string::npos) {
      auto action = std::move(trigger_);
      trigger_ = nullptr;
      action();
    }
    if (!open_part_.empty() && path.find(open_part_) != std::string::npos) fail(doing, label, open_error_);
  }
  File opened(File file, const std::string& path) {
    if (file.is_open()) paths_[file.handle()] = path;
    return file;
  }
  bool matches(const File& file, const std::string& part) const {
    auto it = paths_.find(file.handle());
    return !part.empty() && it != paths_.end() && it->second.find(part) != std::string::npos;
  }

  std::map<FileHandle, std::string> paths_;
  int root_ = -1;  // as the process is
  std::map<std::string, std::uint32_t> owners_;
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

}  // namespace hgbell::testing
