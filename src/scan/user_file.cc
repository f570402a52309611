#include "scan/user_file.h"

#include <algorithm>

#include "base/run_error.h"

namespace hgbell {

UserFile::UserFile(FileSystem& files, const std::string& path) : path_(path) {
  if (path_.empty()) throw RunError("cannot open the user file", "no path given on line 6 of HGBELL.CFG");
  // A file that is not there is an error naming the path: creating it would
  // hide a mistyped line 6 behind an empty bulletin.
  file_ = files.open_to_read(path_, path_);
  count_ = file_->size() / static_cast<std::int64_t>(UserRecord::kSize);
  block_records_ = static_cast<std::size_t>(std::min<std::int64_t>(count_, static_cast<std::int64_t>(kBlockRecords)));
}

RecordBlock UserFile::next_block() {
  if (shrunk_ || read_ >= count_) return {};
  if (!block_) {
    block_.reset(static_cast<unsigned char*>(
        ::operator new[](block_records_* UserRecord::kSize, std::align_val_t{kBlockAlignment})));
  }
  const auto records = static_cast<std::size_t>(std::min<std::int64_t>(count_ - read_, block_records_));
  const std::size_t wanted = records * UserRecord::kSize;
  const std::int64_t offset = read_ * static_cast<std::int64_t>(UserRecord::kSize);
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t n = file_->read_at(block_.get() + got, wanted - got, offset + static_cast<std::int64_t>(got));
    if (n == 0) {  // the file has become shorter since it was counted
      shrunk_ = true;
      break;
    }
    got += n;
  }
  const RecordBlock block{block_.get(), got / UserRecord::kSize, read_ + 1};
  read_ += static_cast<std::int64_t>(block.count);
  return block;
}

}  // namespace hgbell
