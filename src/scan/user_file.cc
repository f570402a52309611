#include "scan/user_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "files/run_error.h"

namespace hgbell {

UserFile::UserFile(FileSystem& files, const std::string& path) : files_(files), path_(path) {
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
  block_capacity_ = static_cast<std::size_t>(std::min<std::int64_t>(count_, kBlockRecords));
  if (block_capacity_ > 0) block_.reset(new unsigned char[block_capacity_ * UserRecord::kSize]);
}

UserFile::~UserFile() {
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

bool UserFile::fill() {
  if (shrunk_ || fetched_ >= count_) return false;
  const auto wanted_records = static_cast<std::size_t>(std::min<std::int64_t>(count_ - fetched_, block_capacity_));
  const std::size_t wanted = wanted_records * UserRecord::kSize;
  const std::int64_t offset = fetched_ * static_cast<std::int64_t>(UserRecord::kSize);
  std::size_t got = 0;
  while (got < wanted) {
    ssize_t n = files_.pread(fd_, block_.get() + got, wanted - got, offset + static_cast<std::int64_t>(got));
    if (n < 0) throw RunError::from_errno("cannot read " + path_, errno);
    if (n == 0) break;  // the file has become shorter since it was counted
    got += static_cast<std::size_t>(n);
  }
  block_records_ = got / UserRecord::kSize;
  block_position_ = 0;
  fetched_ += static_cast<std::int64_t>(block_records_);
  if (got < wanted) shrunk_ = true;
  return block_records_ > 0;
}

}  // namespace hgbell
