/*
 * Decodes the call count and builds the error that require_terminated throws.
 */
#include "scan/user_record.h"

#include "base/run_error.h"

namespace hgbell {

std::int16_t UserRecord::calls_today() const {
  // Joined bytewise, so alignment and the processor's byte order don't matter; FF FF gives -1.
  const auto value = static_cast<std::uint16_t>(bytes_[kCallsTodayOffset] | (bytes_[kCallsTodayOffset + 1] << 8));
  return static_cast<std::int16_t>(value);
}

void UserRecord::missing_nul(std::size_t offset, std::size_t width) const {
  // Offsets count from 0, inclusive: kFirstCall gives 100 to 108.
  throw RunError("cannot read record " + std::to_string(number_) + " of " + *file_label_,
                 "field without its terminating NUL (bytes " + std::to_string(offset) + " to " +
                     std::to_string(offset + width - 1) + ")");
}

}  // namespace hgbell
