#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files/file_system.h"

namespace hgbell {

/// Reads a quoted-item text file (the configuration file and the work files)
/// item by item or line by line. The file ends at its physical end or at the
/// first byte 26, whichever comes first; nothing after a byte 26 is read.
/// Reading past the end throws RunError ("input past end of file").
class ItemReader {
 public:
  /// Whether a symbolic link at the path is followed. The work files are
  /// only ever read as the plain files the run itself made.
  using Links = hgbell::Links;

  /// Opens `path` for reading; `label` names the file in error messages.
  /// Anything but a regular file (a FIFO, a directory, a device) is refused
  /// without waiting on it.
  ItemReader(FileSystem& files, const std::string& path, const std::string& label = {}, Links links = Links::kFollow);
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  /// The next item: a quoted value (which may run over line ends) or an
  /// unquoted value up to a comma or CR, trimmed.
  std::string read_item();
  /// The next line up to its CR, blanks, commas and quotes kept.
  std::string read_whole_line();
  /// True when no byte remains before the end of the file.
  bool at_end();
  /// Passes over a UTF-8 byte-order mark (EF BB BF) at the very start of the
  /// file, which Windows editors put there; anything else stays.
  void skip_byte_order_mark();

 private:
  static constexpr int kEnd = -1;
  int peek();
  void advance() { ++position_; }
  bool fill();
  /// Reads what comes next into the buffer from `into`; 0 at the end.
  std::size_t read(std::size_t into);
  [[noreturn]] void past_end() const;
  /// Consumes a CR and an LF directly after it, if a CR comes next.
  void end_line();
  /// Consumes the comma or the line end that ends an item.
  void end_item();

  std::unique_ptr<InputFile> file_;
  std::int64_t offset_ = 0;  // of the byte after those in the buffer
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool physical_end_ = false;
  bool stopped_ = false;  // a byte 26 was seen
};

}  // namespace hgbell
