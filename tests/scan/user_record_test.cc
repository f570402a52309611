#include "scan/user_record.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_error.h"
#include "scan/record_builder.h"
#include "support/run_error_of.h"

namespace hgbell {
namespace {

using testing::RecordBuilder;

const std::string kFile = "C:/x/USERS.DAT";

UserRecord view(const std::string& bytes, std::int64_t number = 1) {
  return UserRecord(reinterpret_cast<const unsigned char*>(bytes.data()), number, kFile);
}

// Each field's NUL is looked for in its own place: the builder puts each
// text where the host does, and a record missing the NUL of one field fails
// that field alone.
TEST(UserRecord, EachFieldIsLookedAtInItsOwnPlace) {
  const std::string bytes = RecordBuilder()
                                .real_name("JOHN SMITH")
                                .location("DALLAS, TX")
                                .first_call("01/02/23")
                                .last_call("03/05/24 14:07")
                                .alias("JS")
                                .calls_today(2)
                                .bytes();
  const UserRecord record = view(bytes);
  const UserRecord::Field fields[] = {UserRecord::kRealName, UserRecord::kLocation, UserRecord::kFirstCall,
                                      UserRecord::kLastCall, UserRecord::kAlias};
  for (const UserRecord::Field field : fields) {
    EXPECT_TRUE(record.terminated(field)) << field.offset;
    const std::string unterminated = RecordBuilder().without_nul(field.offset, field.width).bytes();
    for (const UserRecord::Field other : fields) {
      EXPECT_EQ(view(unterminated).terminated(other), other.offset != field.offset)
          << "no NUL at " << field.offset << ", looked at " << other.offset;
    }
  }
  EXPECT_EQ(record.calls_today(), 2);
  EXPECT_EQ(view(std::string(256, '\0')).calls_today(), 0);
}

TEST(UserRecord, FieldWithoutNulIsAnErrorNamingRecordAndFile) {
  const std::string bytes = RecordBuilder().without_nul(47, 31).bytes();
  const UserRecord record = view(bytes, 3);
  const RunError error = testing::run_error_of([&] { record.require_terminated(UserRecord::kLocation); });
  EXPECT_STREQ(error.what(),
               "cannot read record 3 of C:/x/USERS.DAT: field without its terminating NUL (bytes 47 to 77)");
  // The fields around it are still fine: only the one looked at fails.
  EXPECT_NO_THROW(record.require_terminated(UserRecord::kRealName));
  EXPECT_NO_THROW(record.require_terminated(UserRecord::kFirstCall));
}

TEST(UserRecord, NulIsFoundAtEachPlaceInTheWidthAndNowhereOutsideIt) {
  // A NUL outside the field at each distance up to eight bytes before and
  // after it, with fillers of every kind of byte around it.
  const UserRecord::Field fields[] = {UserRecord::kRealName, UserRecord::kLocation, UserRecord::kFirstCall,
                                      UserRecord::kLastCall, UserRecord::kAlias};
  for (const UserRecord::Field field : fields) {
    for (const char filler : {'A', '\x01', '\x80', '\xFF'}) {
      for (std::size_t distance = 0; distance < 8; ++distance) {
        std::string bytes(256, filler);
        if (field.offset > distance) bytes[field.offset - 1 - distance] = '\0';
        bytes[field.offset + field.width + distance] = '\0';
        const std::string where = "field at " + std::to_string(field.offset) + ", filler " +
                                  std::to_string(filler & 0xFF) + ", outer NUL " + std::to_string(distance);

        EXPECT_THROW(view(bytes).require_terminated(field), RunError) << where;
        // The scan's check, which reads whole words past the field's end.
        EXPECT_FALSE(view(bytes).terminated(field)) << where;

        for (std::size_t nul = 0; nul < field.width; ++nul) {
          std::string with_nul = bytes;
          with_nul[field.offset + nul] = '\0';
          EXPECT_NO_THROW(view(with_nul).require_terminated(field)) << where << ", NUL at " << nul;
          EXPECT_TRUE(view(with_nul).terminated(field)) << where << ", NUL at " << nul;
        }
      }
    }
  }
}

TEST(UserRecord, CallsTodayIsSignedLittleEndian) {
  struct Case {
    unsigned char low, high;
    int value;
  } cases[] = {
      {0x03, 0x00, 3},     {0xFF, 0xFF, -1},     {0x00, 0x01, 256},
      {0xFF, 0x7F, 32767}, {0x00, 0x80, -32768}, {0x34, 0x12, 0x1234},
  };
  for (const Case& c : cases) {
    std::string bytes(256, '\0');
    bytes[151] = static_cast<char>(c.low);
    bytes[152] = static_cast<char>(c.high);
    EXPECT_EQ(view(bytes).calls_today(), c.value) << int(c.low) << ' ' << int(c.high);
  }
}

}  // namespace
}  // namespace hgbell
