#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "files/file_system.h"
#include "scan/user_record.h"

namespace hgbell {

/// Whole records of the user file, in file order and in memory: `count`
/// records of UserRecord::kSize bytes from `bytes`, the first of them
/// record `first_number` (from 1).
struct RecordBlock {
  const unsigned char* bytes = nullptr;
  std::size_t count = 0;
  std::int64_t first_number = 0;

  explicit operator bool() const { return count > 0; }
};

/// The host's user file, read-only and without a lock while the host may be
/// writing it. The record count is taken once, when it is opened; the
/// records are read in blocks of whole records, in order, each once, so
/// that memory stays the same whatever the file's size.
class UserFile {
 public:
  /// 1024 records (256 KiB) a read: as fast as larger blocks, and small
  /// enough to stay in the processor's cache between the read and the look
  /// at its records (measured, docs/performance.md).
  static constexpr std::size_t kBlockRecords = 1024;

  /// Opens `path`. Throws RunError for an empty path, a file that does not
  /// exist, or anything that is not a regular file.
  UserFile(FileSystem& files, const std::string& path);
  UserFile(const UserFile&) = delete;
  UserFile& operator=(const UserFile&) = delete;

  /// The next records, or a block of none when all counted records are read.
  /// A file that has become shorter since it was counted ends at its last
  /// whole record, as the read that comes back short shows. The block is
  /// valid until the next call.
  RecordBlock next_block();

 private:
  std::string path_;
  std::unique_ptr<InputFile> file_;
  std::int64_t count_ = 0;  // whole records when opened: a trailing piece does not count
  std::size_t block_records_ = 0;
  /// The block starts on a page: the kernel's copy of a read into a block 16
  /// bytes past one (as new[] gives) measured 4 to 6 times as long, 64 bytes
  /// past none (BM_ReadPastPage, docs/performance.md).
  static constexpr std::size_t kBlockAlignment = 4096;
  struct PageAlignedDelete {
    void operator()(unsigned char* bytes) const { ::operator delete[](bytes, std::align_val_t{kBlockAlignment}); }
  };
  std::unique_ptr<unsigned char[], PageAlignedDelete> block_;
  std::int64_t read_ = 0;  // records handed out so far
  bool shrunk_ = false;
};

}  // namespace hgbell
