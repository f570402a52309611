#pragma once

#include <string_view>

namespace hgbell {

/// Whether a row is listed: a row of the caller table by its name, a row of
/// the ordered listing by its text. It is when its text sorts after a text
/// of two blanks, comparing unsigned bytes over the shorter length, the
/// longer text winning a tie: empty texts, one or two blanks and texts that
/// start with a control character are not listed.
inline bool is_listed_row(std::string_view text) {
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
