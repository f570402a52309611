#pragma once

#include <string>
#include <string_view>

namespace hgbell {

/// Stores a value into a field of exactly `width` bytes: left-aligned,
/// padded with blanks or cut to its first `width` bytes.
inline std::string fixed_width(std::string_view value, std::size_t width) {
  std::string field(value.substr(0, width));
  field.resize(width, ' ');
  return field;
}

/// The text with its trailing blanks (byte 32 only) removed.
inline std::string_view trim_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

}  // namespace hgbell
