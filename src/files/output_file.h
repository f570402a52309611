#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace hgbell {

/// A new file written through large blocks. Every failure (create, write,
/// close) throws RunError naming the file.
class OutputFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

  /// Creates `path`, which must not exist yet, a symbolic link included
  /// (FileSystem::create_new). `label` names the file in error messages
  /// (the path when empty); `buffer_size` is how much is gathered for each
  /// write.
  OutputFile(FileSystem& files, const std::string& path, const std::string& label = {},
             std::size_t buffer_size = kDefaultBufferSize);
  /// Takes over a file already created.
  explicit OutputFile(std::unique_ptr<NewFile> file);
  /// Closes the file if close() was not called; errors are not reported here,
  /// since this only runs when an error is already on its way.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes) {
    // Inline for the short lines that make up most writes.
    if (bytes.size() < buffer_size_ - used_) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    write_through(bytes);
  }
  void put(char byte) {
    if (used_ == buffer_size_) flush();
    buffer_[used_++] = byte;
  }
  /// Room for `size` bytes (at most the buffer's size) after what is
  /// gathered, for a line built in place rather than copied in; keep_to()
  /// then keeps what was built.
  char* room(std::size_t size) {
    if (buffer_size_ - used_ < size) flush();
    return buffer_.get() + used_;
  }
  /// Keeps the bytes built from room() up to `end`.
  void keep_to(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  /// Hands everything written so far to the system.
  void flush();
  /// Flushes the data to the disk itself.
  void sync();
  /// Flushes and closes, reporting any failure.
  void close();

 private:
  /// write() for what does not fit in the buffer's free space.
  void write_through(std::string_view bytes);

  std::unique_ptr<NewFile> file_;
  std::size_t buffer_size_ = kDefaultBufferSize;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace hgbell
