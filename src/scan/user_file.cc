#include "scan/user_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "base/run_error.h"

namespace hgbell {

UserFile::UserFile(FileSystem& files, const std::string& path, std::size_t window_bytes) : files_(files), path_(path) {
  if (path_.empty()) throw RunError("cannot open the user file", "no path given on line 6 of HGBELL.CFG");
  open();

  FileInfo info;
  if (files_.fstat(fd_, &info) != 0) {
    int error = errno;
    files_.close(fd_);
    fd_ = -1;
    throw RunError::from_errno("cannot open " + path_, error);
  }
  if (info.kind != FileInfo::Kind::kRegular) {
    files_.close(fd_);
    fd_ = -1;
    if (info.kind == FileInfo::Kind::kDirectory) throw RunError::from_errno("cannot open " + path_, EISDIR);
    throw RunError("cannot open " + path_, "not a regular file");
  }
  count_ = info.size / static_cast<std::int64_t>(UserRecord::kSize);
  // Windows start on multiples of their size, which must be whole pages.
  page_size_ = files_.map_granularity();
  window_bytes = std::max(page_size_, (window_bytes + page_size_ - 1) / page_size_ * page_size_);
  window_records_ = window_bytes / UserRecord::kSize;
}

UserFile::~UserFile() {
  unmap_window();
  if (fd_ >= 0) files_.close(fd_);
}

void UserFile::open() {
  // O_NONBLOCK so that a FIFO (or a device) at the path cannot make the open
  // hang; it is refused once its type is known. It changes nothing for a
  // regular file. A file that is not there is an error naming the path:
  // creating it would hide a mistyped line 6 behind an empty bulletin.
  fd_ = files_.open(path_, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) throw RunError::from_errno("cannot open " + path_, errno);
}

RecordSpan UserFile::next_span() {
  unmap_window();
  span_start_ = fetched_;
  if (shrunk_ || fetched_ >= count_) return {};
  // How a window is taken is settled at its start.
  if (fetched_ % static_cast<std::int64_t>(window_records_) == 0) window_read_ = reading_ || dense_;
  if (!window_read_) {
    if (map_window()) {
      return RecordSpan{window_, static_cast<std::size_t>(fetched_ - span_start_), span_start_ + 1, window_length_,
                        page_size_};
    }
    // A file system or a file that cannot be mapped is read instead, from
    // wherever mapping stopped.
    reading_ = true;
    window_read_ = true;
  }
  if (!fill()) return {};
  return RecordSpan{block_.get(), static_cast<std::size_t>(fetched_ - span_start_), span_start_ + 1, 0, 0};
}

bool UserFile::map_window() {
  const auto records = static_cast<std::size_t>(std::min<std::int64_t>(count_ - fetched_, window_records_));
  const std::size_t length = records * UserRecord::kSize;
  const std::int64_t offset = fetched_ * static_cast<std::int64_t>(UserRecord::kSize);
  const unsigned char* window = files_.map(fd_, length, offset);
  if (window == nullptr) return false;
  window_ = window;
  window_length_ = length;
  fetched_ += static_cast<std::int64_t>(records);
  return true;
}

void UserFile::unmap_window() {
  if (window_ == nullptr) return;
  files_.unmap(window_, window_length_);
  window_ = nullptr;
  window_length_ = 0;
}

std::size_t UserFile::whole_records(std::size_t records) {
  std::size_t whole = records;
  FileInfo info;
  if (files_.fstat(fd_, &info) == 0) {
    const std::int64_t now = info.size / static_cast<std::int64_t>(UserRecord::kSize);
    whole =
        static_cast<std::size_t>(std::clamp<std::int64_t>(now - span_start_, 0, static_cast<std::int64_t>(records)));
  }
  if (whole < records) end_after(whole);
  return whole;
}

std::optional<std::size_t> UserFile::shortened(std::size_t faulted) {
  FileInfo info;
  if (files_.fstat(fd_, &info) != 0) throw RunError::from_errno("cannot read " + path_, errno);
  const std::int64_t now = info.size / static_cast<std::int64_t>(UserRecord::kSize);
  if (now - span_start_ > static_cast<std::int64_t>(faulted)) return std::nullopt;
  const auto whole = static_cast<std::size_t>(std::max<std::int64_t>(now - span_start_, 0));
  end_after(whole);
  return whole;
}

void UserFile::end_after(std::size_t records) {
  shrunk_ = true;
  fetched_ = std::min(fetched_, span_start_ + static_cast<std::int64_t>(records));
}

void UserFile::read_failed() const {
  throw RunError::from_errno("cannot read " + path_, EIO);
}

bool UserFile::fill() {
  if (!block_) {
    block_capacity_ = static_cast<std::size_t>(std::min<std::int64_t>(count_, kBlockRecords));
    // On a page boundary, as the file's pages are: the kernel's copy into a
    // block at an odd place in a page was measured four times slower.
    block_.reset(new (std::align_val_t{4096}) unsigned char[block_capacity_ * UserRecord::kSize]);
  }
  auto wanted_records = static_cast<std::size_t>(std::min<std::int64_t>(count_ - fetched_, block_capacity_));
  // While windows may still be mapped, a block ends where a window would
  // begin, so that mapping can take up again on a window's boundary.
  if (!reading_) {
    const auto into_window = static_cast<std::size_t>(fetched_ % static_cast<std::int64_t>(window_records_));
    wanted_records = std::min(wanted_records, window_records_ - into_window);
  }
  const std::size_t wanted = wanted_records * UserRecord::kSize;
  const std::int64_t offset = fetched_ * static_cast<std::int64_t>(UserRecord::kSize);
  std::size_t got = 0;
  while (got < wanted) {
    ssize_t n = files_.pread(fd_, block_.get() + got, wanted - got, offset + static_cast<std::int64_t>(got));
    if (n < 0) throw RunError::from_errno("cannot read " + path_, errno);
    if (n == 0) break;  // the file has become shorter since it was counted
    got += static_cast<std::size_t>(n);
  }
  const std::size_t records = got / UserRecord::kSize;
  fetched_ += static_cast<std::int64_t>(records);
  if (got < wanted) shrunk_ = true;
  return records > 0;
}

}  // namespace hgbell
