/*
 * Runs the user file generator with known options and checks its records by decoding them from raw
 * bytes. Most tests go through sample for the options, generate for the bytes and decode_all for
 * the fields, then count today's and new callers. The last two tests write through a file
 * descriptor instead, and the first of these compares the file with what generate gives for the
 * same options.
 */
#include "tools/user_file_generator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace hgbell::tools {
namespace {

// The record as hgbell sees it, taken straight from the byte offsets the
// host uses, independently of how the generator lays it out.
struct Decoded {
  std::string real_name, location, first_call, last_call, alias;
  int calls_today = 0;
  // One flag for all five texts: field only ever clears it, so a single missing NUL is enough.
  bool all_terminated = true;
};

// Reads a NUL-terminated text from a fixed-width field. The width includes the NUL, so a field of
// 31 holds at most 30 characters. Without a NUL inside the width it clears the flag and returns an
// empty text rather than reading on into the next field.
std::string field(const unsigned char* record, std::size_t at, std::size_t width, bool& terminated) {
  const void* nul = std::memchr(record + at, 0, width);
  if (nul == nullptr) {
    terminated = false;
    return {};
  }
  return std::string(reinterpret_cast<const char*>(record + at),
                     static_cast<const unsigned char*>(nul) - (record + at));
}

Decoded decode(const unsigned char* record) {
  Decoded d;
  d.real_name = field(record, 0, 31, d.all_terminated);
  d.location = field(record, 47, 31, d.all_terminated);
  d.first_call = field(record, 100, 9, d.all_terminated);
  d.last_call = field(record, 109, 15, d.all_terminated);
  d.alias = field(record, 200, 31, d.all_terminated);
  // The low byte comes first and the result is signed: bytes 05 00 give 5, and FF FF would give
  // -1.
  d.calls_today = static_cast<std::int16_t>(record[151] | (record[152] << 8));
  return d;
}

// Takes every record from a fresh generator, so equal options can be compared byte for byte. The
// generator must be used up after exactly options.records calls.
std::vector<unsigned char> generate(const UserFileOptions& options) {
  UserFileGenerator generator(options);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(options.records) * kUserRecordSize);
  for (std::uint64_t n = 0; n < options.records; ++n) generator.next_record(bytes.data() + n * kUserRecordSize);
  EXPECT_EQ(generator.remaining(), 0u);
  return bytes;
}

std::vector<Decoded> decode_all(const std::vector<unsigned char>& bytes) {
  std::vector<Decoded> records;
  // The size must be a whole number of records, or the last decode would read past the end.
  for (std::size_t at = 0; at < bytes.size(); at += kUserRecordSize) records.push_back(decode(bytes.data() + at));
  return records;
}

// Common options for the tests, which change single fields as they need. A SysOp is set by
// default, and that affects the counts of today's and new callers.
UserFileOptions sample(std::uint64_t records) {
  UserFileOptions options;
  options.records = records;
  options.today_share = 0.10;
  options.new_share = 0.25;
  options.today = "01/03/00";  // near a year end, so older dates cross it
  options.seed = 7;
  options.sysop = "Ada Pemberton";
  return options;
}

bool has_high_byte(const std::string& text) {
  // The unsigned type matters: where char is signed, a byte of 0x80 or more would be negative and
  // never pass the test.
  for (unsigned char c : text) {
    if (c >= 0x80) return true;
  }
  return false;
}

TEST(UserFileGenerator, RecordsDecodeAtTheHostOffsets) {
  const std::vector<unsigned char> bytes = generate(sample(500));
  // Record 1 byte by byte: the SysOp's name, then its NUL.
  EXPECT_EQ(std::memcmp(bytes.data(), "Ada Pemberton\0", 14), 0);

  int today = 0, fresh = 0;
  for (const Decoded& d : decode_all(bytes)) {
    ASSERT_TRUE(d.all_terminated);
    EXPECT_FALSE(d.real_name.empty());
    EXPECT_FALSE(d.alias.empty());
    EXPECT_NE(d.location.find(", "), std::string::npos) << d.location;
    // "MM/DD/YY" and "MM/DD/YY HH:MM" with a real day and time of day.
    ASSERT_TRUE(parse_short_date(d.first_call)) << d.first_call;
    // Asserted first because the fixed offsets below need all 14 characters: the date at 0 to 7, a
    // blank at 8, the hour at 9, the colon at 11 and the minute at 12.
    ASSERT_EQ(d.last_call.size(), 14u) << d.last_call;
    ASSERT_TRUE(parse_short_date(d.last_call.substr(0, 8))) << d.last_call;
    EXPECT_EQ(d.last_call[8], ' ');
    EXPECT_EQ(d.last_call[11], ':');
    const int hour = std::stoi(d.last_call.substr(9, 2));
    const int minute = std::stoi(d.last_call.substr(12, 2));
    EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) << d.last_call;
    EXPECT_LE(*parse_short_date(d.first_call), *parse_short_date(d.last_call.substr(0, 8)));

    // Calls today and a last call today must go together: such a caller has 1 to 9 calls, and the
    // rest have none. A first call today is ruled out for the rest, as it would be later than
    // their last call.
    if (d.last_call.starts_with("01/03/00")) {
      ++today;
      EXPECT_TRUE(d.calls_today >= 1 && d.calls_today <= 9) << d.calls_today;
      if (d.first_call == "01/03/00") ++fresh;
    } else {
      EXPECT_EQ(d.calls_today, 0);
      EXPECT_NE(d.first_call, "01/03/00");
    }
  }
  EXPECT_EQ(today, 50);  // 10% of 500, the SysOp among them
  EXPECT_EQ(fresh, 12);  // a quarter of the 49 others, rounded

  const Decoded sysop = decode(bytes.data());
  EXPECT_TRUE(sysop.last_call.starts_with("01/03/00"));
  EXPECT_NE(sysop.first_call, "01/03/00");
}

// The SysOp is one of today's callers even at a share of 0, and is never new. So 30 records with
// both shares at 1 give 30 callers today but 29 new ones, and a single SysOp record gives 1 and 0.
TEST(UserFileGenerator, SharesAtTheirLimits) {
  struct Case {
    std::uint64_t records;
    double today_share, new_share;
    bool sysop;
    int today, fresh;
  } cases[] = {
      {0, 0.5, 0.5, false, 0, 0},   {30, 0.0, 1.0, false, 0, 0},  {30, 0.0, 1.0, true, 1, 0},
      {30, 1.0, 0.0, false, 30, 0}, {30, 1.0, 1.0, true, 30, 29}, {1, 1.0, 1.0, true, 1, 0},
  };
  for (const Case& c : cases) {
    UserFileOptions options = sample(c.records);
    options.today_share = c.today_share;
    options.new_share = c.new_share;
    // sample names a SysOp, so the cases without one have to remove it.
    if (!c.sysop) options.sysop.reset();
    int today = 0, fresh = 0;
    for (const Decoded& d : decode_all(generate(options))) {
      if (d.last_call.starts_with("01/03/00")) ++today;
      if (d.first_call == "01/03/00") ++fresh;
    }
    EXPECT_EQ(today, c.today) << c.records << " records, shares " << c.today_share << "/" << c.new_share;
    EXPECT_EQ(fresh, c.fresh) << c.records << " records, shares " << c.today_share << "/" << c.new_share;
  }
}

TEST(UserFileGenerator, QuirksReachTodaysCallersOnlyWhenAsked) {
  for (const bool quirks : {false, true}) {
    UserFileOptions options = sample(40);
    // A share of 0.3 makes 12 of the 40 records today's callers, enough to hold both kinds of
    // quirk.
    options.today_share = 0.3;
    options.quirks = quirks;
    int quoted_today = 0, accented_today = 0, quirky = 0;
    const std::vector<Decoded> records = decode_all(generate(options));
    for (const Decoded& d : records) {
      const bool quoted = d.alias.find('"') != std::string::npos;
      const bool accented = has_high_byte(d.location) || has_high_byte(d.real_name) || has_high_byte(d.alias);
      // A record with both quirks counts once here, though it adds to both of today's counts
      // below.
      quirky += quoted || accented;
      if (d.last_call.starts_with("01/03/00")) {
        quoted_today += quoted;
        accented_today += accented;
      }
    }
    if (quirks) {
      EXPECT_GE(quoted_today, 1);
      EXPECT_GE(accented_today, 1);
      EXPECT_EQ(records[0].alias.find('"'), std::string::npos);  // the SysOp's alias goes into hgbell.cfg
    } else {
      EXPECT_EQ(quirky, 0);
    }
  }
}

TEST(UserFileGenerator, SameSeedSameBytes) {
  UserFileOptions options = sample(300);
  options.quirks = true;
  const std::vector<unsigned char> first = generate(options);
  // Each call builds its own generator, so equality shows that the bytes depend on the options
  // alone.
  EXPECT_EQ(generate(options), first);
  options.seed = 8;
  EXPECT_NE(generate(options), first);
}

TEST(UserFileGenerator, RefusesABadToday) {
  UserFileOptions options = sample(10);
  // An empty text, a day that February lacks and a month without its leading zero; the constructor
  // itself must refuse each.
  for (const char* today : {"", "02/30/24", "3/14/25"}) {
    options.today = today;
    EXPECT_THROW(UserFileGenerator{options}, std::invalid_argument) << today;
  }
}

TEST(UserFileGenerator, WritesWholeRecordsAcrossBlocks) {
  // Inside hgbell this names hgbell::testing, not the namespace of GoogleTest. The object also
  // sets the working directory, so the bare file name below lands in it.
  testing::TempDir dir;
  const UserFileOptions options = sample(5000);  // more than one write block, not a whole number of them
  UserFileGenerator generator(options);
#ifdef O_BINARY
  constexpr int kBinary = O_BINARY;  // Windows: no LF may become CR LF
#else
  constexpr int kBinary = 0;
#endif
  const int fd = ::open("USERS.DAT", O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0644);
  ASSERT_GE(fd, 0);
  write_user_file(generator, fd);
  ::close(fd);
  const std::string written = dir.read_file("USERS.DAT");
  // The first generator is used up by the write, so the expected bytes come from a second one with
  // the same seed.
  const std::vector<unsigned char> expected = generate(options);
  // The sizes must agree before the comparison, which takes its length from expected alone and
  // would otherwise run past a shorter file.
  ASSERT_EQ(written.size(), 5000u * 256u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin(),
                         [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }));
}

TEST(UserFileGenerator, AFailedWriteIsReported) {
  testing::TempDir dir;
  // The file has to exist already, because opening it for reading alone does not create it.
  dir.write_file("USERS.DAT", "");
  const int fd = ::open("USERS.DAT", O_RDONLY);  // writing to it fails with EBADF
  ASSERT_GE(fd, 0);
  UserFileGenerator generator(sample(10));
  EXPECT_THROW(write_user_file(generator, fd), std::system_error);
  ::close(fd);
}

}  // namespace
}  // namespace hgbell::tools
