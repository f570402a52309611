#include "files/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "base/run_error.h"

namespace hgbell {

OutputFile::OutputFile(FileSystem& files, const std::string& path, Mode mode, std::string label,
                       std::size_t buffer_size)
    : files_(files),
      label_(label.empty() ? path : std::move(label)),
      buffer_size_(buffer_size),
      buffer_(new char[buffer_size]) {
  int flags = O_WRONLY | O_CREAT;
  switch (mode) {
    case Mode::kCreate:
      flags |= O_TRUNC;
      break;
    case Mode::kAppend:
      flags |= O_APPEND;
      break;
    case Mode::kCreateNew:
      flags |= O_EXCL | O_NOFOLLOW;
      break;
  }
  fd_ = files_.open(path, flags, 0666);
  if (fd_ < 0) throw RunError::from_errno("cannot create " + label_, errno);
}

OutputFile::OutputFile(FileSystem& files, int fd, std::string label)
    : files_(files), label_(std::move(label)), fd_(fd), buffer_(new char[buffer_size_]) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  // Best effort: keep what was written so far, as a run that fails leaves it.
  std::size_t done = 0;
  while (done < used_) {
    ssize_t n = files_.write(fd_, buffer_.get() + done, used_ - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  files_.close(fd_);
}

void OutputFile::write_through(std::string_view bytes) {
  if (bytes.size() >= buffer_size_) {
    flush();
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = files_.write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) throw RunError::from_errno("cannot write " + label_, errno);
      if (n == 0) throw RunError::from_errno("cannot write " + label_, ENOSPC);
      done += static_cast<std::size_t>(n);
    }
    return;
  }
  if (buffer_size_ - used_ < bytes.size()) flush();
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < used_) {
    ssize_t n = files_.write(fd_, buffer_.get() + done, used_ - done);
    if (n <= 0) {
      int error = n < 0 ? errno : ENOSPC;
      // Drop what could not be written, so the destructor does not try again.
      used_ = 0;
      throw RunError::from_errno("cannot write " + label_, error);
    }
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void OutputFile::sync() {
  flush();
  if (files_.fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    throw RunError::from_errno("cannot write " + label_, errno);
  }
}

void OutputFile::close() {
  flush();
  int fd = fd_;
  fd_ = -1;
  if (files_.close(fd) != 0) throw RunError::from_errno("cannot write " + label_, errno);
}

}  // namespace hgbell
