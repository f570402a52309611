#include "files/item_reader.h"

#include <cstring>

#include "base/run_error.h"

namespace hgbell {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kEndOfFileMark = 26;
}  // namespace

ItemReader::ItemReader(FileSystem& files, const std::string& path, const std::string& label, Links links)
    : file_(files.open_to_read(path, label.empty() ? path : label, links)), buffer_(new unsigned char[kBufferSize]) {}

std::size_t ItemReader::read(std::size_t into) {
  const std::size_t n = file_->read_at(buffer_.get() + into, kBufferSize - into, offset_);
  offset_ += static_cast<std::int64_t>(n);
  if (n == 0) physical_end_ = true;
  return n;
}

bool ItemReader::fill() {
  if (physical_end_) return false;
  position_ = 0;
  length_ = read(0);
  return length_ > 0;
}

int ItemReader::peek() {
  if (stopped_) return kEnd;
  if (position_ == length_ && !fill()) return kEnd;
  int byte = buffer_[position_];
  if (byte == kEndOfFileMark) {
    stopped_ = true;
    return kEnd;
  }
  return byte;
}

bool ItemReader::at_end() {
  return peek() == kEnd;
}

void ItemReader::skip_byte_order_mark() {
  if (position_ != 0 || length_ != 0 || physical_end_) return;  // only at the very start
  // The three bytes may come in more than one read.
  while (length_ < 3 && !physical_end_) length_ += read(length_);
  if (length_ >= 3 && buffer_[0] == 0xEF && buffer_[1] == 0xBB && buffer_[2] == 0xBF) position_ = 3;
}

void ItemReader::past_end() const {
  throw RunError("cannot read " + file_->label(), "input past end of file");
}

void ItemReader::end_line() {
  if (peek() != '\r') return;
  advance();
  if (peek() == '\n') advance();
}

void ItemReader::end_item() {
  if (peek() == ',') {
    advance();
  } else {
    end_line();
  }
}

std::string ItemReader::read_item() {
  while (peek() == ' ') advance();
  if (peek() == kEnd) past_end();

  std::string value;
  if (peek() == '"') {
    advance();
    for (int c = peek(); c != kEnd && c != '"'; c = peek()) {
      if (c != 0) value.push_back(static_cast<char>(c));
      advance();
    }
    if (peek() == kEnd) return value;
    advance();  // the closing quote
    while (peek() == ' ') advance();
    end_item();
    return value;
  }

  for (int c = peek(); c != kEnd && c != ',' && c != '\r'; c = peek()) {
    if (c != '\n' && c != 0) value.push_back(static_cast<char>(c));
    advance();
  }
  end_item();
  std::size_t begin = value.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  std::size_t end = value.find_last_not_of(' ');
  return value.substr(begin, end + 1 - begin);
}

std::string ItemReader::read_whole_line() {
  if (peek() == kEnd) past_end();
  std::string value;
  // The bytes up to the next CR, NUL or byte 26 go in as one run: the
  // listing's steps read every work file line by line, and a byte at a
  // time through peek() was most of what a small board's run computed.
  while (peek() != kEnd) {
    const unsigned char* const begin = buffer_.get() + position_;
    const unsigned char* const end = buffer_.get() + length_;
    const unsigned char* stop = end;
    for (const int byte : {int{'\r'}, 0, kEndOfFileMark}) {
      if (const void* found = std::memchr(begin, byte, static_cast<std::size_t>(stop - begin))) {
        stop = static_cast<const unsigned char*>(found);
      }
    }
    value.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(stop - begin));
    position_ += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;  // the buffer is refilled
    if (*stop == '\r') break;
    if (*stop == 0) advance();  // a NUL is left out; a byte 26 ends the file at peek()
  }
  end_line();
  return value;
}

}  // namespace hgbell
