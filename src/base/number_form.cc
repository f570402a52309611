#include "base/number_form.h"

namespace hgbell {

std::string number_form(std::int64_t value) {
  std::string text = value < 0 ? "-" : " ";
  // Negate through unsigned arithmetic so the smallest value does not overflow.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  text += std::to_string(magnitude);
  text += ' ';
  return text;
}

}  // namespace hgbell
