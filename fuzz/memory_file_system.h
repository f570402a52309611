/*
 * Answers the FileSystem calls from two maps: one from names to bytes, the other from handle
 * numbers to the paths they were opened under. Opening or creating a file gives out a number and
 * records its path; reads, writes and size queries go from the number to the path and from there
 * to the bytes, so two handles on one path see the same content. Closing drops the number, and
 * using a handle that is not open ends the process.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace hgbell::fuzzing {

/// Files held in memory, so a fuzzer can run millions of inputs without
/// touching the disk. Reads hand out at most `read_chunk` bytes at a time,
/// which drives a reader's refill path at every possible boundary.
class MemoryFileSystem : public FileSystem {
 public:
  void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  const std::string* get(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
  }
  // Zero becomes 1, since a chunk of 0 would make read_at return 0 with bytes still left, just as
  // it does at the end of a file.
  void set_read_chunk(std::size_t bytes) { read_chunk_ = bytes == 0 ? 1 : bytes; }
  /// Files still open: a reader or writer that forgets to close one leaks it.
  std::size_t open_count() const { return open_.size(); }

  File open_to_read(const std::string& path, const std::string& label, Links) override {
    if (files_.count(path) == 0) fail("open", label, ENOENT);
    return opened(path, label);
  }
  std::size_t read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) override {
    const std::string& bytes = files_[path_of(file)];
    std::size_t start = static_cast<std::size_t>(offset);
    // An offset at or past the end leaves 0, where the unsigned subtraction could wrap. With 10
    // bytes stored, a chunk of 4 and a request for 8 at offset 7, left is 3 and so is n.
    std::size_t left = start < bytes.size() ? bytes.size() - start : 0;
    std::size_t n = std::min({size, left, read_chunk_});
    std::memcpy(buffer, bytes.data() + start, n);
    return n;
  }
  std::int64_t size_of(File& file) override { return static_cast<std::int64_t>(files_[path_of(file)].size()); }
  File create_new(const std::string& path, const std::string& label, Taken taken) override {
    if (files_.count(path) != 0) {
      if (taken == Taken::kNoFile) return File();
      fail("create", label, EEXIST);
    }
    // Naming the key inserts an empty string, so the file exists with size 0 before its first
    // write.
    files_[path];
    return opened(path, label);
  }
  void write(File& file, const void* bytes, std::size_t size) override {
    files_[path_of(file)].append(static_cast<const char*>(bytes), size);
  }
  // There is nothing to flush; the lookup is kept for its check that the handle is open.
  void sync(File& file) override { path_of(file); }
  void set_permissions(File& file, unsigned) override { path_of(file); }
  void set_owner(File& file, std::uint32_t, std::uint32_t) override { path_of(file); }
  void close(File& file) override {
    path_of(file);
    open_.erase(file.release());
  }
  bool file_info(const std::string& path, FileInfo* info, Links) override {
    auto it = files_.find(path);
    if (it == files_.end()) return false;
    *info = FileInfo{};
    info->kind = FileInfo::Kind::kRegular;
    info->size = static_cast<std::int64_t>(it->second.size());
    info->permissions = 0644;
    return true;
  }
  bool read_link(const std::string&, std::string*) override { return false; }
  bool list_folder(const std::string& path, std::vector<std::string>* names) override {
    // The map is flat, so "." is the one folder that can be listed, and the names come out sorted.
    if (path != ".") return false;
    names->clear();
    for (const auto& entry : files_) names->push_back(entry.first);
    return true;
  }
  void replace(const std::string& from, const std::string& to, const std::string& label) override {
    auto it = files_.find(from);
    if (it == files_.end()) fail("replace", label, ENOENT);
    // The bytes are moved out and the old entry erased before the target is assigned, so a file
    // replaced by itself keeps its content.
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(bytes);
  }
  void sync_folder(const std::string&) override {}
  NewName add_name(const std::string&, const std::string&) override { return NewName::kNoLinks; }
  bool remove(const std::string& path) override { return files_.erase(path) != 0; }
  // The lock takes an entry in open_ like a file does, so one that is not closed counts in
  // open_count.
  Locking lock_folder(const std::string& folder, const std::string& label, File* lock) override {
    *lock = opened(folder, label);
    return Locking::kLocked;
  }
  bool acting_as_root() override { return false; }

 private:
  File opened(const std::string& path, const std::string& label) {
    // Numbers are not used again, so a handle number kept after its close cannot match a later
    // file.
    const int id = next_id_++;
    open_[id] = path;
    return File(*this, id, label);
  }
  /// The path of an open file; a file used after it was closed is a fault.
  const std::string& path_of(const File& file) const {
    auto it = open_.find(file.handle());
    if (it == open_.end()) std::abort();
    return it->second;
  }

  std::map<std::string, std::string> files_;
  std::map<int, std::string> open_;
  int next_id_ = 3;
  // The largest size_t, which means no limit until set_read_chunk is called.
  std::size_t read_chunk_ = static_cast<std::size_t>(-1);
};

}  // namespace hgbell::fuzzing
