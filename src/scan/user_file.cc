#include "scan/user_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "base/run_error.h"

namespace hgbell {

UserFile::UserFile(FileSystem& files, const std::string& path, std::size_t block_records) : files_(files), path_(path) {
  if (path_.empty()) throw RunError("cannot open the user file", "no path given on line 6 of HGBELL.CFG");
  // O_NONBLOCK so that a FIFO (or a device) at the path cannot make the open
  // hang; it is refused once its type is known. It changes nothing for a
  // regular file. A file that is not there is an error naming the path:
  // creating it would hide a mistyped line 6 behind an empty bulletin.
  fd_ = files_.open(path_, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) throw RunError::from_errno("cannot open " + path_, errno);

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
  block_records_ = static_cast<std::size_t>(std::min<std::int64_t>(count_, static_cast<std::int64_t>(block_records)));
}

UserFile::~UserFile() {
  if (fd_ >= 0) files_.close(fd_);
}

RecordBlock UserFile::next_block() {
  if (shrunk_ || read_ >= count_) return {};
  if (!block_) block_.reset(new unsigned char[block_records_ * UserRecord::kSize]);
  const auto records = static_cast<std::size_t>(std::min<std::int64_t>(count_ - read_, block_records_));
  const std::size_t wanted = records * UserRecord::kSize;
  const std::int64_t offset = read_ * static_cast<std::int64_t>(UserRecord::kSize);
  std::size_t got = 0;
  while (got < wanted) {
    ssize_t n = files_.pread(fd_, block_.get() + got, wanted - got, offset + static_cast<std::int64_t>(got));
    if (n < 0) throw RunError::from_errno("cannot read " + path_, errno);
    if (n == 0) {  // the file has become shorter since it was counted
      shrunk_ = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  const RecordBlock block{block_.get(), got / UserRecord::kSize, read_ + 1};
  read_ += static_cast<std::int64_t>(block.count);
  return block;
}

}  // namespace hgbell
