#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "files/file_system.h"
#include "scan/user_record.h"

namespace hgbell {

/// A run of whole records of the user file, in file order and in memory:
/// `count` records of UserRecord::kSize bytes from `bytes`, the first of
/// them record `first_number` (from 1). A mapped span shows the file's own
/// pages: a page that the file no longer holds raises SIGBUS when read (see
/// BusErrorGuard), and the page that holds the file's new end shows zeros
/// past it.
struct RecordSpan {
  const unsigned char* bytes = nullptr;
  std::size_t count = 0;
  std::int64_t first_number = 0;
  std::size_t mapped_length = 0;  // bytes mapped from `bytes`; 0 when read into memory
  std::size_t page_size = 0;

  explicit operator bool() const { return count > 0; }
  bool mapped() const { return mapped_length > 0; }

  /// For a mapped span, the first byte of the page after the span's first
  /// `records`, when that page is in the span. A file holds at least the
  /// bytes before a page it lets be read, so reading this byte without a
  /// fault shows that those records were whole when they were read.
  /// nullptr when there is no such byte.
  const unsigned char* page_after(std::size_t records) const {
    if (!mapped()) return nullptr;
    const std::size_t end = records * UserRecord::kSize;
    const std::size_t next_page = (end + page_size - 1) / page_size * page_size;
    return next_page < mapped_length ? bytes + next_page : nullptr;
  }
};

/// The host's user file, read-only and without a lock while the host may be
/// writing it. The record count is taken once, when it is opened; records
/// are handed out in large spans, in order, each once. The file is read in
/// blocks, so that memory stays the same whatever its size.
class UserFile {
 public:
  /// Opens `path`. Throws RunError for an empty path, a file that does not
  /// exist, or anything that is not a regular file.
  UserFile(FileSystem& files, const std::string& path);
  UserFile(const UserFile&) = delete;
  UserFile& operator=(const UserFile&) = delete;

  /// Whole records in the file when it was opened; a trailing piece shorter
  /// than a record does not count.
  std::int64_t record_count() const { return count_; }

  /// The next records, or a span of none when all counted records are read
  /// or the file has shrunk below the next one. The span is valid until the
  /// next call.
  RecordSpan next_span();

  /// A hint that the reader takes so many of the records that it reads
  /// the most of every record. Every span is read, so it changes nothing.
  void prefer_reading(bool) {}

  /// How many of the last span's first `records` the file holds whole now.
  /// When that is fewer, the file ends after them, as it does where a read
  /// comes back short.
  std::size_t whole_records(std::size_t records);
  /// Reading the last mapped span faulted at its record `faulted`. When the
  /// file has become shorter since it was counted, returns how many records
  /// before that one it still holds whole, and ends the file after them;
  /// nothing when it still reaches past that record.
  std::optional<std::size_t> shortened(std::size_t faulted);
  /// Ends the file after the last span's first `records`.
  void end_after(std::size_t records);
  /// Throws the RunError of a read that failed (EIO): a mapped page of the
  /// file that the system could not read.
  [[noreturn]] void read_failed() const;

 private:
  // 128 KiB per read, as cat reads: a block that fits the processor's
  // second-level cache with room to spare is copied there by the read and
  // still there when its records are looked at, where 1 MiB blocks are not.
  static constexpr std::size_t kBlockRecords = 512;

  bool fill();

  FileSystem& files_;
  std::string path_;
  File file_;
  std::int64_t count_ = 0;
  struct PageAligned {
    void operator()(unsigned char* block) const { ::operator delete[](block, std::align_val_t{4096}); }
  };
  std::unique_ptr<unsigned char[], PageAligned> block_;
  std::size_t block_capacity_ = 0;  // in records
  std::int64_t span_start_ = 0;     // records before the last span handed out
  std::int64_t fetched_ = 0;        // records handed out so far, the last span's included
  bool shrunk_ = false;
};

}  // namespace hgbell
