#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/file_system.h"
#include "scan/user_record.h"

namespace hgbell {

/// The host's user file, read-only and without a lock while the host may be
/// writing it. The record count is taken once, when it is opened; records
/// are read in large blocks, in order, each once.
class UserFile {
 public:
  /// Opens `path`. Throws RunError for an empty path, a file that does not
  /// exist, or anything that is not a regular file.
  UserFile(FileSystem& files, const std::string& path);
  ~UserFile();
  UserFile(const UserFile&) = delete;
  UserFile& operator=(const UserFile&) = delete;

  /// Whole records in the file when it was opened; a trailing piece shorter
  /// than a record does not count.
  std::int64_t record_count() const { return count_; }

  /// The next record, or nothing when all counted records are read or the
  /// file has shrunk below the next one. The view is valid until the next call.
  std::optional<UserRecord> next() {
    if (block_position_ == block_records_ && !fill()) return std::nullopt;
    const unsigned char* bytes = block_.get() + block_position_ * UserRecord::kSize;
    ++block_position_;
    return UserRecord(bytes, next_number_++, path_);
  }

 private:
  // 128 KiB per read, as cat reads: a block that fits the processor's
  // second-level cache with room to spare is copied there by the read and
  // still there when its records are looked at, where 1 MiB blocks are not.
  static constexpr std::size_t kBlockRecords = 512;

  void open();
  bool fill();

  FileSystem& files_;
  std::string path_;
  int fd_ = -1;
  std::int64_t count_ = 0;
  std::unique_ptr<unsigned char[]> block_;
  std::size_t block_capacity_ = 0;  // in records
  std::size_t block_records_ = 0;   // records held by the block
  std::size_t block_position_ = 0;  // next record within the block
  std::int64_t next_number_ = 1;    // number of the next record to hand out
  std::int64_t fetched_ = 0;        // records read from the file so far
  bool shrunk_ = false;
};

}  // namespace hgbell
