#include "files/output_file.h"

#include <cstring>

#include "base/run_error.h"

namespace hgbell {

OutputFile::OutputFile(FileSystem& files, const std::string& path, const std::string& label, std::size_t buffer_size)
    : file_(files.create_new(path, label.empty() ? path : label)),
      buffer_size_(buffer_size),
      buffer_(new char[buffer_size]) {}

OutputFile::OutputFile(std::unique_ptr<NewFile> file) : file_(std::move(file)), buffer_(new char[buffer_size_]) {}

OutputFile::~OutputFile() {
  if (!file_) return;
  // Best effort: keep what was written so far, as a run that fails leaves it.
  try {
    file_->write(buffer_.get(), used_);
  } catch (const RunError&) {
    // The error on its way is the one to report.
  }
}

void OutputFile::write_through(std::string_view bytes) {
  if (bytes.size() >= buffer_size_) {
    flush();
    file_->write(bytes.data(), bytes.size());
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
  file_->write(buffer_.get(), used);
}

void OutputFile::sync() {
  flush();
  file_->sync();
}

void OutputFile::close() {
  flush();
  // Gone once closed, however the close went: nothing more is written.
  const std::unique_ptr<NewFile> file = std::move(file_);
  file->close();
}

}  // namespace hgbell
