#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "scan/byte_words.h"

namespace hgbell {

/// One 256-byte record of the host's user file, viewed in place: nothing is
/// copied, and only the fields asked for are looked at.
class UserRecord {
 public:
  static constexpr std::size_t kSize = 256;

  /// Where a NUL-terminated text field lies in the record.
  struct Field {
    std::size_t offset;
    std::size_t width;
  };
  static constexpr Field kRealName{0, 31};
  static constexpr Field kLocation{47, 31};
  static constexpr Field kFirstCall{100, 9};
  static constexpr Field kLastCall{109, 15};
  static constexpr Field kAlias{200, 31};
  static constexpr std::size_t kCallsTodayOffset = 151;

  /// `bytes` holds the record's 256 bytes; `number` (from 1) and `file_label`
  /// only name the record in error messages. Both must outlive the view.
  UserRecord(const unsigned char* bytes, std::int64_t number, const std::string& file_label)
      : bytes_(bytes), number_(number), file_label_(&file_label) {}

  /// The record's 256 bytes.
  const unsigned char* bytes() const { return bytes_; }

  /// Whether the field holds a NUL within its width: a text without one has
  /// no known end, and the record no known value. Eight bytes at a time, without stopping at the NUL:
  /// the same few steps for every record, whatever its texts.
  bool terminated(Field field) const {
    if constexpr (std::endian::native == std::endian::little) {
      if (field.offset + (field.width + 7) / 8 * 8 <= kSize) {
        std::uint64_t found = 0;
        for (std::size_t at = 0; at < field.width; at += 8) {
          // Bytes past the field's end do not count.
          found |= zero_bytes(word_at(bytes_ + field.offset + at)) & low_bytes(field.width - at);
        }
        return found != 0;
      }
    }
    return std::memchr(bytes_ + field.offset, 0, field.width) != nullptr;
  }

  /// Throws the RunError that names the record when the field holds no NUL.
  void require_terminated(Field field) const {
    if (!terminated(field)) missing_nul(field.offset, field.width);
  }

  /// Calls made today: bytes 151 (low) and 152 (high) as a signed 16-bit value.
  std::int16_t calls_today() const;

 private:
  [[noreturn]] void missing_nul(std::size_t offset, std::size_t width) const;

  const unsigned char* bytes_;
  std::int64_t number_;
  const std::string* file_label_;
};

}  // namespace hgbell
