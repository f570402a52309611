#include "files/item_reader.h"

#include <fcntl.h>

#include <cerrno>

#include "base/run_error.h"

namespace hgbell {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kEndOfFileMark = 26;
}  // namespace

ItemReader::ItemReader(FileSystem& files, const std::string& path, std::string label, Links links)
    : files_(files), label_(label.empty() ? path : std::move(label)), buffer_(new unsigned char[kBufferSize]) {
  // O_NONBLOCK so that a FIFO at the path cannot make the open hang; it
  // changes nothing for a regular file.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  fd_ = files_.open(path, flags);
  if (fd_ < 0) throw RunError::from_errno("cannot open " + label_, errno);
  FileInfo info;
  const bool looked = files_.fstat(fd_, &info) == 0;
  if (!looked || info.kind != FileInfo::Kind::kRegular) {
    const int error = errno;
    const bool directory = info.kind == FileInfo::Kind::kDirectory;
    files_.close(fd_);
    fd_ = -1;
    if (!looked) throw RunError::from_errno("cannot open " + label_, error);
    if (directory) throw RunError::from_errno("cannot open " + label_, EISDIR);
    throw RunError("cannot open " + label_, "not a regular file");
  }
}

ItemReader::~ItemReader() {
  if (fd_ >= 0) files_.close(fd_);
}

bool ItemReader::fill() {
  if (physical_end_) return false;
  ssize_t n = files_.read(fd_, buffer_.get(), kBufferSize);
  if (n < 0) throw RunError::from_errno("cannot read " + label_, errno);
  position_ = 0;
  length_ = static_cast<std::size_t>(n);
  if (n == 0) physical_end_ = true;
  return n > 0;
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
  while (length_ < 3) {
    ssize_t n = files_.read(fd_, buffer_.get() + length_, kBufferSize - length_);
    if (n < 0) throw RunError::from_errno("cannot read " + label_, errno);
    if (n == 0) {
      physical_end_ = true;
      break;
    }
    length_ += static_cast<std::size_t>(n);
  }
  if (length_ >= 3 && buffer_[0] == 0xEF && buffer_[1] == 0xBB && buffer_[2] == 0xBF) position_ = 3;
}

void ItemReader::past_end() const {
  throw RunError("cannot read " + label_, "input past end of file");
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
  for (int c = peek(); c != kEnd && c != '\r'; c = peek()) {
    if (c != 0) value.push_back(static_cast<char>(c));
    advance();
  }
  end_line();
  return value;
}

}  // namespace hgbell
