#pragma once

#include <cstddef>
#include <cstdint>

namespace hgbell {

/// Eight bytes at a time: a word read from a record (little-endian) is
/// tested for bytes below a limit with a few arithmetic steps and no branch
/// on its contents.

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

}  // namespace hgbell
