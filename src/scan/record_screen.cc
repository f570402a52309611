#include "scan/record_screen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <string>

#include "scan/user_record.h"

namespace hgbell::record_screen {

namespace {

using Field = UserRecord::Field;

constexpr std::size_t kStampOffset = UserRecord::kLastCall.offset;

/// The record's own test of a field's NUL, for a record not yet numbered.
bool terminated(const unsigned char* record, Field field) {
  static const std::string kNoLabel;
  return UserRecord(record, 0, kNoLabel).terminated(field);
}

std::uint64_t stamp_word(const unsigned char* record) {
  std::uint64_t word;
  std::memcpy(&word, record + kStampOffset, sizeof word);
  return word;
}

template <SearchChoice kSearch>
std::size_t portable_screen(const unsigned char* records, std::size_t count, std::uint64_t date,
                            std::uint32_t* picked) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* record = records + i * UserRecord::kSize;
    bool whole = terminated(record, UserRecord::kLocation) && terminated(record, UserRecord::kFirstCall) &&
                 terminated(record, UserRecord::kLastCall);
    if constexpr (kSearch == SearchChoice::kRealName) whole = whole && terminated(record, UserRecord::kRealName);
    if constexpr (kSearch == SearchChoice::kAlias) whole = whole && terminated(record, UserRecord::kAlias);
    if (!whole || stamp_word(record) == date) {
      picked[found++] = static_cast<std::uint32_t>(i) | (whole ? 0 : kFieldWithoutNul);
    }
  }
  return found;
}

#if defined(__SSE2__)

// Each field is checked with two 16-byte compares: the name, alias and
// location (31 bytes) by two that overlap by a byte, the first-call date
// by one from its start and the last-call stamp by one ending with it, of
// which only the field's own bytes count. All lie inside the record.
constexpr std::size_t kLane = 16;
constexpr std::size_t kFirstCallLane = UserRecord::kFirstCall.offset;
constexpr std::size_t kLastCallLane = UserRecord::kLastCall.offset + UserRecord::kLastCall.width - kLane;
static_assert(UserRecord::kRealName.width == 2 * kLane - 1 && UserRecord::kAlias.width == 2 * kLane - 1 &&
              UserRecord::kLocation.width == 2 * kLane - 1);
static_assert(UserRecord::kAlias.offset + 2 * kLane <= UserRecord::kSize);
static_assert(UserRecord::kFirstCall.width <= kLane && UserRecord::kLastCall.width <= kLane);
constexpr unsigned kFirstCallBits = (1U << UserRecord::kFirstCall.width) - 1;
constexpr unsigned kLastCallBits = ((1U << UserRecord::kLastCall.width) - 1) << (kLane - UserRecord::kLastCall.width);

inline __m128i nul_bytes(const unsigned char* bytes) {
  return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), _mm_setzero_si128());
}

/// One bit per NUL among the 31 bytes of a text field (some bits twice).
inline unsigned text_nuls(const unsigned char* field) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(nul_bytes(field), nul_bytes(field + kLane - 1))));
}

inline unsigned lane_nuls(const unsigned char* bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(nul_bytes(bytes)));
}

template <SearchChoice kSearch>
std::size_t sse2_screen(const unsigned char* records, std::size_t count, std::uint64_t date, std::uint32_t* picked) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* record = records + i * UserRecord::kSize;
    // The two cache lines the checks read, asked for sixteen records ahead:
    // between batches the scan writes its callers' lines, and the
    // processor's own prefetching would start afresh each time.
    // (A prefetch past the records' end does no harm: it cannot fault.)
    _mm_prefetch(reinterpret_cast<const char*>(record + 16 * UserRecord::kSize), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(record + 16 * UserRecord::kSize + 64), _MM_HINT_T0);
    // A mask of at most 16 bits less one has its top bit set only when it
    // was 0, when the field has no NUL: the OR of them says whether any has
    // none, with no branch.
    unsigned missing = (text_nuls(record + UserRecord::kLocation.offset) - 1) |
                       ((lane_nuls(record + kFirstCallLane) & kFirstCallBits) - 1) |
                       ((lane_nuls(record + kLastCallLane) & kLastCallBits) - 1);
    if constexpr (kSearch == SearchChoice::kRealName) missing |= text_nuls(record + UserRecord::kRealName.offset) - 1;
    if constexpr (kSearch == SearchChoice::kAlias) missing |= text_nuls(record + UserRecord::kAlias.offset) - 1;
    // Written every time, kept only when the count moves on.
    picked[found] = static_cast<std::uint32_t>(i) | (missing & kFieldWithoutNul);
    found += (missing >> 31) | unsigned{stamp_word(record) == date};
  }
  return found;
}

#endif

}  // namespace

std::size_t portable(const unsigned char* records, std::size_t count, SearchChoice search, std::uint64_t date,
                     std::uint32_t* picked) {
  switch (search) {
    case SearchChoice::kRealName:
      return portable_screen<SearchChoice::kRealName>(records, count, date, picked);
    case SearchChoice::kAlias:
      return portable_screen<SearchChoice::kAlias>(records, count, date, picked);
    case SearchChoice::kNone:
      break;
  }
  return portable_screen<SearchChoice::kNone>(records, count, date, picked);
}

#if defined(__SSE2__)
std::size_t sse2(const unsigned char* records, std::size_t count, SearchChoice search, std::uint64_t date,
                 std::uint32_t* picked) {
  switch (search) {
    case SearchChoice::kRealName:
      return sse2_screen<SearchChoice::kRealName>(records, count, date, picked);
    case SearchChoice::kAlias:
      return sse2_screen<SearchChoice::kAlias>(records, count, date, picked);
    case SearchChoice::kNone:
      break;
  }
  return sse2_screen<SearchChoice::kNone>(records, count, date, picked);
}
#endif

}  // namespace hgbell::record_screen
