#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hgbell::testing {

/// Builds one 256-byte user record by hand. Every byte outside the text
/// fields is a filler that is not NUL, so reading a field at a wrong place
/// picks up filler or a neighbour instead of a clean value.
class RecordBuilder {
 public:
  RecordBuilder() : bytes_(256, '#') {
    for (std::size_t offset : {0, 47, 100, 109, 200}) bytes_[offset] = '\0';
    calls_today(0);
  }

  RecordBuilder& real_name(std::string_view text) { return put(0, 31, text); }
  RecordBuilder& location(std::string_view text) { return put(47, 31, text); }
  RecordBuilder& first_call(std::string_view text) { return put(100, 9, text); }
  RecordBuilder& last_call(std::string_view text) { return put(109, 15, text); }
  RecordBuilder& alias(std::string_view text) { return put(200, 31, text); }
  RecordBuilder& calls_today(int value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes_[151] = static_cast<char>(bits & 0xFF);
    bytes_[152] = static_cast<char>(bits >> 8);
    return *this;
  }
  /// Fills a field's whole width with letters: no NUL anywhere in it.
  RecordBuilder& without_nul(std::size_t offset, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes_[offset + i] = static_cast<char>('A' + i % 26);
    return *this;
  }

  const std::string& bytes() const { return bytes_; }

 private:
  /// The text, a NUL, and filler after it up to the field's width.
  RecordBuilder& put(std::size_t offset, std::size_t width, std::string_view text) {
    if (text.size() >= width) throw std::logic_error("text too long for its field");
    for (std::size_t i = 0; i < width; ++i) bytes_[offset + i] = '#';
    std::memcpy(&bytes_[offset], text.data(), text.size());
    bytes_[offset + text.size()] = '\0';
    return *this;
  }

  std::string bytes_;
};

}  // namespace hgbell::testing
