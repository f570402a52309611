#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hgbell {

/// Eight bytes at a time: a word read from a record (little-endian) is
/// tested for bytes below a limit with a few arithmetic steps and no branch
/// on its contents.

/// The eight bytes at `bytes` as one word, wherever they lie.
inline std::uint64_t word_at(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

/// Eight copies of `c`.
constexpr std::uint64_t repeated(unsigned char c) {
  return 0x0101010101010101ULL * c;
}

/// Sets the top bit of every byte of `word` that is below `limit` (1 to
/// 128). Exact for the lowest such byte; a byte just above one that is
/// flagged may be flagged too, never one below it.
constexpr std::uint64_t bytes_below(std::uint64_t word, unsigned char limit) {
  return (word - repeated(limit)) & ~word & repeated(0x80);
}

/// bytes_below(word, 1): the NUL bytes.
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
  return bytes_below(word, 1);
}

/// A mask of the low `count` bytes of a word (0 to 8).
constexpr std::uint64_t low_bytes(std::size_t count) {
  return count >= 8 ? ~0ULL : (1ULL << (8 * count)) - 1;
}

/// Sets the top bit of exactly the bytes of `word` that are `c`, in either
/// byte order: no carry crosses from one byte into the next, so a byte is
/// never flagged for its neighbour's sake.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ repeated(c);
  return ~(((x & repeated(0x7f)) + repeated(0x7f)) | x) & repeated(0x80);
}

/// Each byte flagged by its top bit in `flags` as 0xFF, the others 0.
constexpr std::uint64_t flagged_bytes(std::uint64_t flags) {
  return (flags >> 7) * 0xFF;
}

/// Where the first byte in memory flagged in `flags` lies (0 to 7), or 8
/// when none is.
constexpr std::size_t first_flagged(std::uint64_t flags) {
  if (flags == 0) return 8;
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
}

/// A mask of the first `count` bytes in memory of a word (0 to 8).
constexpr std::uint64_t first_bytes(std::size_t count) {
  if constexpr (std::endian::native == std::endian::little) return low_bytes(count);
  return ~low_bytes(8 - count);
}

/// Where the first NUL of `word` lies in memory (0 to 7), or 8 when it has
/// none. In little-endian order the first is the lowest, which zero_bytes
/// flags exactly.
constexpr std::size_t first_nul(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return first_flagged(zero_bytes(word));
  return first_flagged(bytes_equal(word, 0));
}

/// A mask of the bytes of `word` before its first NUL in memory; all eight
/// when it has none. Without a branch in little-endian order: the lowest
/// flag, less one, covers the bytes below it.
constexpr std::uint64_t before_first_nul(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t nuls = zero_bytes(word);
    return ((nuls & (~nuls + 1)) >> 7) - 1;
  }
  return first_bytes(first_nul(word));
}

}  // namespace hgbell
