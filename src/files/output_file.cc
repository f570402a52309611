#include "files/output_file.h"

#include <cstring>

#include "base/run_error.h"

namespace hgbell {

OutputFile::OutputFile(FileSystem& files, const std::string& path, const std::string& label, std::size_t buffer_size)
    : files_(files),
      file_(files.create_new(path, label.empty() ? path : label)),
      buffer_size_(buffer_size),
      buffer_(new char[buffer_size]) {}

OutputFile::OutputFile(FileSystem& files, File file)
    : files_(files), file_(std::move(file)), buffer_(new char[buffer_size_]) {}

OutputFile::~OutputFile() {
  if (!file_.is_open()) return;
  // Best effort: keep what was written so far, as a run that fails leaves it.
  try {
    files_.write(file_, buffer_.get(), used_);
  } catch (const RunError&) {
    // The error on its way is the one to report.
  }
}

void OutputFile::write_through(std::string_view bytes) {
  if (bytes.size() >= buffer_size_) {
    flush();
    files_.write(file_, bytes.data(), bytes.size());
    return;
  }
  if (buffer_size_ - used_ < bytes.size()) flush();
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void OutputFile::flush() {
  // Dropped before it is written, so that after a failure the destructor
  // does not try again.
  const std::size_t used = used_;
  if (used == 0) return;
  used_ = 0;
  files_.write(file_, buffer_.get(), used);
}

void OutputFile::sync() {
  flush();
  files_.sync(file_);
}

void OutputFile::close() {
  flush();
  files_.close(file_);
}

}  // namespace hgbell
