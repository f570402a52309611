#include "scan/record_screen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/user_record.h"

namespace hgbell::record_screen {

namespace {

using Field = UserRecord::Field;

constexpr std::size_t kStampOffset = UserRecord::kLastCall.offset;

bool terminated(const unsigned char* record, Field field) {
  return std::memchr(record + field.offset, 0, field.width) != nullptr;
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
    if (!whole || stamp_word(record) == date) picked[found++] = static_cast<std::uint32_t>(i);
  }
  return found;
}

#if defined(__SSE2__)

// Each field is checked within one 32-byte span that starts at or before
// it: the name (or alias) and the location fill one each, and the span
// from byte 92 holds both stamps. The spans stay inside the record.
constexpr std::size_t kSpan = 32;
constexpr std::size_t kNameSpan = UserRecord::kRealName.offset;
constexpr std::size_t kAliasSpan = UserRecord::kAlias.offset;
constexpr std::size_t kLocationSpan = UserRecord::kLocation.offset;
constexpr std::size_t kStampsSpan = UserRecord::kLastCall.offset + UserRecord::kLastCall.width - kSpan;

/// The bits of a span's NUL mask that fall on the field.
constexpr std::uint32_t field_bits(Field field, std::size_t span) {
  return static_cast<std::uint32_t>(((1ULL << field.width) - 1) << (field.offset - span));
}
constexpr bool within(Field field, std::size_t span) {
  return field.offset >= span && field.offset + field.width <= span + kSpan && span + kSpan <= UserRecord::kSize;
}
static_assert(within(UserRecord::kRealName, kNameSpan) && within(UserRecord::kAlias, kAliasSpan));
static_assert(within(UserRecord::kLocation, kLocationSpan));
static_assert(within(UserRecord::kFirstCall, kStampsSpan) && within(UserRecord::kLastCall, kStampsSpan));
constexpr std::uint32_t kNameBits = field_bits(UserRecord::kRealName, kNameSpan);
constexpr std::uint32_t kAliasBits = field_bits(UserRecord::kAlias, kAliasSpan);
constexpr std::uint32_t kLocationBits = field_bits(UserRecord::kLocation, kLocationSpan);
constexpr std::uint32_t kFirstCallBits = field_bits(UserRecord::kFirstCall, kStampsSpan);
constexpr std::uint32_t kLastCallBits = field_bits(UserRecord::kLastCall, kStampsSpan);

/// One bit per NUL among the 32 bytes at `bytes`.
inline std::uint32_t nul_bits(const unsigned char* bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
  const auto low_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero)));
  const auto high_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)));
  return low_bits | high_bits << 16;
}

template <SearchChoice kSearch>
std::size_t sse2_screen(const unsigned char* records, std::size_t count, std::uint64_t date, std::uint32_t* picked) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* record = records + i * UserRecord::kSize;
    const std::uint32_t stamps = nul_bits(record + kStampsSpan);
    // Bitwise, not logical: every test is cheap, and a branch between them
    // would follow the data.
    unsigned whole = unsigned{(nul_bits(record + kLocationSpan) & kLocationBits) != 0} &
                     unsigned{(stamps & kFirstCallBits) != 0} & unsigned{(stamps & kLastCallBits) != 0};
    if constexpr (kSearch == SearchChoice::kRealName)
      whole &= unsigned{(nul_bits(record + kNameSpan) & kNameBits) != 0};
    if constexpr (kSearch == SearchChoice::kAlias) whole &= unsigned{(nul_bits(record + kAliasSpan) & kAliasBits) != 0};
    // Written every time, kept only when the count moves on.
    picked[found] = static_cast<std::uint32_t>(i);
    found += (whole ^ 1U) | unsigned{stamp_word(record) == date};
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
