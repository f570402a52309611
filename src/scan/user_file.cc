#include "scan/user_file.h"

#include <algorithm>
#include <cerrno>

#include "base/run_error.h"

namespace hgbell {

UserFile::UserFile(FileSystem& files, const std::string& path) : files_(files), path_(path) {
  if (path_.empty()) throw RunError("cannot open the user file", "no path given on line 6 of HGBELL.CFG");
  // A file that is not there is an error naming the path: creating it would
  // hide a mistyped line 6 behind an empty bulletin.
  file_ = files_.open_to_read(path_, path_);
  count_ = files_.size_of(file_) / static_cast<std::int64_t>(UserRecord::kSize);
}

RecordSpan UserFile::next_span() {
  span_start_ = fetched_;
  if (shrunk_ || fetched_ >= count_) return {};
  if (!fill()) return {};
  return RecordSpan{block_.get(), static_cast<std::size_t>(fetched_ - span_start_), span_start_ + 1, 0, 0};
}

std::size_t UserFile::whole_records(std::size_t records) {
  std::size_t whole = records;
  const std::int64_t now = files_.size_of(file_) / static_cast<std::int64_t>(UserRecord::kSize);
  whole = static_cast<std::size_t>(std::clamp<std::int64_t>(now - span_start_, 0, static_cast<std::int64_t>(records)));
  if (whole < records) end_after(whole);
  return whole;
}

std::optional<std::size_t> UserFile::shortened(std::size_t faulted) {
  const std::int64_t now = files_.size_of(file_) / static_cast<std::int64_t>(UserRecord::kSize);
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
  const auto wanted_records = static_cast<std::size_t>(std::min<std::int64_t>(count_ - fetched_, block_capacity_));
  const std::size_t wanted = wanted_records * UserRecord::kSize;
  const std::int64_t offset = fetched_ * static_cast<std::int64_t>(UserRecord::kSize);
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t n =
        files_.read_at(file_, block_.get() + got, wanted - got, offset + static_cast<std::int64_t>(got));
    if (n == 0) break;  // the file has become shorter since it was counted
    got += n;
  }
  const std::size_t records = got / UserRecord::kSize;
  fetched_ += static_cast<std::int64_t>(records);
  if (got < wanted) shrunk_ = true;
  return records > 0;
}

}  // namespace hgbell
