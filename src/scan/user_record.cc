#include "scan/user_record.h"

#include <cstring>

#include "frame/run_error.h"

namespace hgbell {

std::string_view UserRecord::field_text(std::size_t offset, std::size_t width) const {
  const unsigned char* start = bytes_ + offset;
  const void* nul = std::memchr(start, 0, width);
  if (nul == nullptr) missing_nul(offset, width);
  return std::string_view(reinterpret_cast<const char*>(start),
                          static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - start));
}

std::int16_t UserRecord::calls_today() const {
  const auto value = static_cast<std::uint16_t>(bytes_[kCallsTodayOffset] | (bytes_[kCallsTodayOffset + 1] << 8));
  return static_cast<std::int16_t>(value);
}

void UserRecord::missing_nul(std::size_t offset, std::size_t width) const {
  throw RunError("cannot read record " + std::to_string(number_) + " of " + *file_label_,
                 "field without its terminating NUL (bytes " + std::to_string(offset) + " to " +
                     std::to_string(offset + width - 1) + ")");
}

}  // namespace hgbell
