#pragma once

#include <string_view>

namespace hgbell {

/// Whether a text sorts after a text of two blanks, comparing unsigned bytes
/// over the shorter length, the longer text winning a tie. This is how a
/// table name or a listing row is told to hold something: empty texts, one
/// or two blanks and texts that start with a control character fail.
inline bool greater_than_two_blanks(std::string_view text) {
  constexpr std::string_view kTwoBlanks = "  ";
  const std::size_t shorter = text.size() < kTwoBlanks.size() ? text.size() : kTwoBlanks.size();
  for (std::size_t i = 0; i < shorter; ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(kTwoBlanks[i]);
    if (a != b) return a > b;
  }
  return text.size() > kTwoBlanks.size();
}

}  // namespace hgbell
