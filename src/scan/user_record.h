#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "scan/byte_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

  /// The field's bytes up to its first NUL. Throws RunError when the field
  /// holds no NUL within its width: its value is then unknown.
  std::string_view field_text(std::size_t offset, std::size_t width) const {
    const std::size_t length = nul_position(offset, width);
    if (length == width) missing_nul(offset, width);
    return std::string_view(reinterpret_cast<const char*>(bytes_ + offset), length);
  }
  std::string_view field_text(Field field) const { return field_text(field.offset, field.width); }

  /// True when the field holds a NUL within its width, so that taking its
  /// text cannot fail. Unlike field_text() it does the same work whatever
  /// the text's length, which keeps the loop over every record free of
  /// branches that depend on the data.
  bool terminated(Field field) const {
    if constexpr (std::endian::native == std::endian::little) {
      if (field.offset + (field.width + 7) / 8 * 8 <= kSize) {
        std::uint64_t found = 0;
        for (std::size_t at = 0; at < field.width; at += 8) {
          std::uint64_t word;
          std::memcpy(&word, bytes_ + field.offset + at, sizeof word);
          // Bytes past the field's end do not count.
          found |= zero_bytes(word) & low_bytes(field.width - at);
        }
        return found != 0;
      }
    }
    return std::memchr(bytes_ + field.offset, 0, field.width) != nullptr;
  }

  /// Calls made today: bytes 151 (low) and 152 (high) as a signed 16-bit value.
  std::int16_t calls_today() const;

 private:
  /// Where the field's first NUL lies, or `width` when it has none.
  std::size_t nul_position(std::size_t offset, std::size_t width) const {
    const unsigned char* start = bytes_ + offset;
#if defined(__SSE2__)
    // Sixteen bytes per compare, one bit per NUL: the lowest is the first.
    if (width <= 32 && offset + 32 <= kSize) {
      const __m128i zero = _mm_setzero_si128();
      auto nul_bits = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start)), zero)));
      if (width > 16) {
        nul_bits |= static_cast<std::uint32_t>(_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16)), zero)))
                    << 16;
      }
      nul_bits &= static_cast<std::uint32_t>((std::uint64_t{1} << width) - 1);
      return nul_bits != 0 ? static_cast<std::size_t>(std::countr_zero(nul_bits)) : width;
    }
#endif
    // Eight bytes at a time, gathering one bit per byte that may be a NUL;
    // the lowest bit set is the first NUL (a byte above a NUL may be flagged
    // falsely, never one below). Without a loop that stops at the NUL there
    // is no branch on the text's length. A word may run past the field's
    // end, but never past the record's.
    if constexpr (std::endian::native == std::endian::little) {
      if (width < 32 && offset + (width + 7) / 8 * 8 <= kSize) {
        std::uint32_t nul_bits = 0;
        for (std::size_t at = 0; at < width; at += 8) {
          std::uint64_t word;
          std::memcpy(&word, start + at, sizeof word);
          const std::uint64_t flags = zero_bytes(word);
          nul_bits |= static_cast<std::uint32_t>((flags * 0x0002040810204081ULL) >> 56) << at;
        }
        nul_bits &= (1U << width) - 1;
        return nul_bits != 0 ? static_cast<std::size_t>(std::countr_zero(nul_bits)) : width;
      }
    }
    const void* nul = std::memchr(start, 0, width);
    return nul == nullptr ? width : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - start);
  }
  [[noreturn]] void missing_nul(std::size_t offset, std::size_t width) const;

  const unsigned char* bytes_;
  std::int64_t number_;
  const std::string* file_label_;
};

}  // namespace hgbell
