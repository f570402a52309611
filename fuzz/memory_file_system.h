/*
 * Stands in for the disk behind the FileSystem interface, with one map from path to bytes as the
 * state that the file system and its open handles share. A test puts its input in, runs a reader
 * or writer over it, then checks the open count. Reading and Writing each hold an Open, which
 * keeps the path and a reference back to the map, so the file system must outlive its handles.
 * Paths are compared as exact strings, so HGBELL.CFG and hgbell.cfg are two files.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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
  // Zero is raised to 1, because a read of no bytes before the end would look like the end of the
  // file.
  void set_read_chunk(std::size_t bytes) { read_chunk_ = bytes == 0 ? 1 : bytes; }
  /// Files still open: a reader or writer that forgets to close one leaks it.
  std::size_t open_count() const { return open_; }

  std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label, Links) override {
    if (files_.count(path) == 0) fail("open", label, ENOENT);
    return std::make_unique<Reading>(*this, path, label);
  }
  std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label, Taken taken,
                                      const FileInfo*) override {
    if (files_.count(path) != 0) {
      if (taken == Taken::kNoFile) return nullptr;
      fail("create", label, EEXIST);
    }
    // Makes the empty entry at once, so the file exists even if nothing is ever written to it.
    files_[path];
    return std::make_unique<Writing>(*this, path, label);
  }
  void replace(const std::string& from, const std::string& to, const std::string& label) override {
    auto it = files_.find(from);
    if (it == files_.end()) fail("replace", label, ENOENT);
    // The bytes are taken out before the erase, which invalidates the iterator; this order also
    // keeps the contents when both names are equal.
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(bytes);
  }
  Kept keep_earlier(const std::string&, const std::string&) override { return Kept::kNotKept; }
  bool remove(const std::string& path) override { return files_.erase(path) != 0; }
  std::optional<std::vector<std::string>> list_folder(const std::string& path) override {
    if (path != ".") return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : files_) names.push_back(entry.first);
    return names;
  }
  std::optional<FileInfo> look_at(const std::string& path, Links) override {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    FileInfo info;
    info.kind = FileInfo::Kind::kRegular;
    info.size = static_cast<std::int64_t>(it->second.size());
    info.permissions = 0644;
    return info;
  }
  FolderLocking lock_folder(const std::string&, const std::string&) override {
    return {Locking::kLocked, std::make_unique<HeldLock>()};
  }
  std::string current_folder() override { return "/"; }

 private:
  /// An open file counts while it lives; one used after it was closed is a
  /// fault.
  class Open {
   public:
    Open(MemoryFileSystem& files, std::string path) : files_(files), path_(std::move(path)) { ++files_.open_; }
    ~Open() { closed(); }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
    // Looks the file up by name on each use, so a reader sees what has been put under that name
    // since it was opened.
    std::string& bytes() {
      if (!open_) std::abort();
      return files_.files_[path_];
    }
    // Counts down only once, so the destructor after an explicit close does not take the unsigned
    // count below zero.
    void closed() {
      if (open_) --files_.open_;
      open_ = false;
    }
    std::size_t read_chunk() const { return files_.read_chunk_; }

   private:
    MemoryFileSystem& files_;
    std::string path_;
    bool open_ = true;
  };
  class Reading final : public InputFile {
   public:
    Reading(MemoryFileSystem& files, const std::string& path, const std::string& label)
        : InputFile(label), open_(files, path) {}
    std::size_t read_at(void* buffer, std::size_t size, std::int64_t offset) override {
      const std::string& bytes = open_.bytes();
      const auto start = static_cast<std::size_t>(offset);
      const std::size_t left = start < bytes.size() ? bytes.size() - start : 0;
      // With a 10-byte file and a chunk of 4, a read of 100 at offset 0 gives 4 bytes, at offset 8
      // gives 2, and at offset 10 gives 0, the end.
      const std::size_t n = std::min({size, left, open_.read_chunk()});
      std::memcpy(buffer, bytes.data() + start, n);
      return n;
    }
    std::int64_t size() override { return static_cast<std::int64_t>(open_.bytes().size()); }

   private:
    Open open_;
  };
  class Writing final : public NewFile {
   public:
    Writing(MemoryFileSystem& files, const std::string& path, const std::string& label)
        : NewFile(label), open_(files, path) {}
    void write(const void* bytes, std::size_t size) override {
      open_.bytes().append(static_cast<const char*>(bytes), size);
    }
    // Nothing needs flushing; the call is there for its abort when the file is already closed.
    void sync() override { open_.bytes(); }
    void close() override {
      // Makes a second close abort, which closed() alone would let pass.
      open_.bytes();
      open_.closed();
    }

   private:
    Open open_;
  };

  std::map<std::string, std::string> files_;
  std::size_t open_ = 0;
  // The largest size, so reads are not cut short until a chunk is set.
  std::size_t read_chunk_ = static_cast<std::size_t>(-1);
};

}  // namespace hgbell::fuzzing
