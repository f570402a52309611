/*
 * Invents callers, packs each into a fixed 256-byte record and streams the records to a
 * descriptor. The constructor settles how many callers are of today and how many of those are new;
 * next_record then spends these quotas through pick() as it goes, and write_user_file drives it
 * block by block. The draws all come from one state_, so adding, dropping or reordering a draw
 * changes the records after it.
 */
#include "tools/user_file_generator.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace hgbell::tools {
namespace {

// Where the host keeps the fields that hgbell reads, and their widths.
constexpr std::size_t kRealNameAt = 0, kRealNameWidth = 31;
// The first six fields lie end to end, 31 + 16 + 31 + 22 + 9 + 15 = 124, where the counters start.
// Each width includes the closing NUL, so a date of 8 characters takes 9 bytes.
constexpr std::size_t kPasswordAt = 31, kPasswordWidth = 16;
constexpr std::size_t kLocationAt = 47, kLocationWidth = 31;
constexpr std::size_t kPhoneAt = 78, kPhoneWidth = 22;
constexpr std::size_t kFirstCallAt = 100, kFirstCallWidth = 9;
constexpr std::size_t kLastCallAt = 109, kLastCallWidth = 15;
// Three 32-bit counters in a row: total calls, uploads, downloads.
constexpr std::size_t kCountersAt = 124;
// An odd offset, which the byte-by-byte put_int16 can write without regard to alignment.
constexpr std::size_t kCallsTodayAt = 151;
constexpr std::size_t kSecurityAt = 160;
constexpr std::size_t kAliasAt = 200, kAliasWidth = 31;

// Changing the length or order of a table changes which entry a draw selects, so the same seed
// then gives another file. The longest first name and surname make 8 + 1 + 10 = 19 characters,
// well within the 30 that the field holds.
constexpr std::string_view kFirstNames[] = {
    "James",   "Mary",     "Robert",  "Patricia", "John",    "Jennifer", "Michael", "Linda",    "David",   "Barbara",
    "William", "Susan",    "Richard", "Jessica",  "Joseph",  "Sarah",    "Thomas",  "Karen",    "Charles", "Nancy",
    "Daniel",  "Lisa",     "Matthew", "Betty",    "Anthony", "Sandra",   "Mark",    "Ashley",   "Donald",  "Dorothy",
    "Steven",  "Kimberly", "Paul",    "Emily",    "Andrew",  "Donna",    "Joshua",  "Michelle", "Kenneth", "Carol",
    "Kevin",   "Amanda",   "Brian",   "Melissa",  "George",  "Deborah",  "Timothy", "Rebecca",  "Ronald",  "Laura",
    "Edward",  "Sharon",   "Jason",   "Cynthia",  "Jeffrey", "Kathleen", "Ryan",    "Amy",      "Gary",    "Angela",
    "Wayne",   "Tammy",    "Dale",    "Brenda",   "Curtis",  "Wendy",    "Duane",   "Connie",   "Floyd",   "Rhonda",
};

constexpr std::string_view kSurnames[] = {
    "Smith",     "Johnson",  "Williams",   "Brown",     "Jones",      "Garcia",    "Miller",     "Davis",
    "Rodriguez", "Martinez", "Hernandez",  "Lopez",     "Gonzalez",   "Wilson",    "Anderson",   "Thomas",
    "Taylor",    "Moore",    "Jackson",    "Martin",    "Lee",        "Perez",     "Thompson",   "White",
    "Harris",    "Sanchez",  "Clark",      "Ramirez",   "Lewis",      "Robinson",  "Walker",     "Young",
    "Allen",     "King",     "Wright",     "Scott",     "Torres",     "Nguyen",    "Hill",       "Flores",
    "Green",     "Adams",    "Nelson",     "Baker",     "Hall",       "Rivera",    "Campbell",   "Mitchell",
    "Carter",    "Roberts",  "Kowalski",   "O'Brien",   "McAllister", "Lindqvist", "Harrowgate", "Pemberton",
    "Okafor",    "Novak",    "Fitzgerald", "Bergstrom", "Delacroix",  "Yamamoto",  "Schultz",
};

constexpr std::string_view kHandleWords[] = {
    "Night", "Dark",  "Silent", "Neon",   "Iron",   "Lone",    "Crystal",  "Shadow",   "Phantom", "Rogue",
    "Cyber", "Turbo", "Static", "Binary", "Mystic", "Thunder", "Midnight", "Electric", "Frozen",  "Rebel",
};

constexpr std::string_view kHandleNouns[] = {
    "Owl",  "Star",  "Falcon", "Rider",  "Wolf",  "Knight", "Wizard",  "Hacker", "Ghost",  "Viper",
    "Byte", "Modem", "Pirate", "Ranger", "Raven", "Dragon", "Samurai", "Nomad",  "Phreak", "Sage",
};

constexpr std::string_view kSingleHandles[] = {
    "Zero Cool",    "Acid Burn",  "Captain Crunch", "The Wanderer",  "Lord Baud",   "Doc Ock",    "Sysop Jr",
    "Blue Box",     "The Finn",   "Carrier Lost",   "Mr. Modem",     "ANSI Artist", "The Mentor", "Data Lord",
    "Ctrl-Alt-Del", "QWK Reader", "Door Gamer",     "Tradewars Ace", "LORD Player", "FidoFan",
};

constexpr std::string_view kLocations[] = {
    "Dallas, TX",    "Houston, TX",     "Austin, TX",       "Phoenix, AZ",    "Tucson, AZ",     "Denver, CO",
    "Boulder, CO",   "Chicago, IL",     "Peoria, IL",       "Detroit, MI",    "Lansing, MI",    "Cleveland, OH",
    "Columbus, OH",  "Pittsburgh, PA",  "Philadelphia, PA", "Boston, MA",     "Worcester, MA",  "Hartford, CT",
    "Albany, NY",    "Buffalo, NY",     "Brooklyn, NY",     "Newark, NJ",     "Baltimore, MD",  "Richmond, VA",
    "Norfolk, VA",   "Raleigh, NC",     "Charlotte, NC",    "Atlanta, GA",    "Savannah, GA",   "Tampa, FL",
    "Orlando, FL",   "Miami, FL",       "Nashville, TN",    "Memphis, TN",    "Louisville, KY", "Indianapolis, IN",
    "Milwaukee, WI", "Madison, WI",     "Minneapolis, MN",  "Des Moines, IA", "Omaha, NE",      "Wichita, KS",
    "Tulsa, OK",     "Little Rock, AR", "New Orleans, LA",  "Jackson, MS",    "Birmingham, AL", "Salt Lake City, UT",
    "Boise, ID",     "Seattle, WA",     "Spokane, WA",      "Portland, OR",   "Eugene, OR",     "Sacramento, CA",
    "San Jose, CA",  "Fresno, CA",      "San Diego, CA",    "Las Vegas, NV",  "Reno, NV",       "Anchorage, AK",
    "Honolulu, HI",  "Toronto, ON",     "Vancouver, BC",    "Winnipeg, MB",   "Halifax, NS",
};

// Code page 437 letters: 0x82 e-acute, 0x8A e-grave, 0x81 u-umlaut, 0x94 o-umlaut, 0x84 a-umlaut.
constexpr std::string_view kAccentedLocations[] = {
    "Montr\x82"
    "al, QC",
    "Qu\x82"
    "bec, QC",
    "Malm\x94, SE",
    "K\x94ln, NW",
    "Z\x81rich, ZH",
    "G\x94teborg, SE",
    "M\x81nchen, BY",
    "Trois-Rivi\x8Ares, QC",
    "S\x84ter, SE",
    "L\x82vis, QC",
};

// Used only with quirks on. Each entry contains double quotes.
constexpr std::string_view kQuotedAliases[] = {
    "\"Fast\" Eddie", "Joe \"Ace\" Ray", "The \"Wiz\"", "Dr. \"Doom\"", "\"Lucky\" Lou", "Mr. \"X\"",
};

// Most callers call once or twice a day; a few hang around all day.
constexpr int kCallsToday[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 8, 9};

template <std::size_t N>
std::string_view one_of(std::string_view const (&list)[N], std::uint64_t random) {
  // N comes from the array's type, so a table can grow without a change here. It must not be
  // empty, since the draw is reduced modulo N.
  return list[random % N];
}

// Copies a text into a field, cut so that a NUL always ends it within the
// width; the rest of the field is left zero.
void put_text(unsigned char* record, std::size_t at, std::size_t width, std::string_view text) {
  // In a 31-byte field, a text of 30 bytes is copied whole and one of 31 loses its last byte. The
  // closing NUL is not written here: it is there because next_record zeroes the record first.
  const std::size_t length = text.size() < width ? text.size() : width - 1;
  std::memcpy(record + at, text.data(), length);
}

void put_int16(unsigned char* record, std::size_t at, int value) {
  // The low byte goes first whatever the machine's own byte order: 255 is stored as FF 00.
  const auto bits = static_cast<std::uint16_t>(value);
  record[at] = static_cast<unsigned char>(bits & 0xFF);
  record[at + 1] = static_cast<unsigned char>(bits >> 8);
}

void put_uint32(unsigned char* record, std::size_t at, std::uint32_t value) {
  // Low byte first as well: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// "MM/DD/YY HH:MM" for a day and a minute of that day.
void put_stamp(unsigned char* record, const std::string& date, std::uint64_t minute) {
  // The minute must be below 1440 for the hour to stay within two digits: 1439 gives 1439 / 60 =
  // 23 and 1439 % 60 = 59, so "23:59". The date must have at least 8 characters. The text is 14
  // characters without a NUL, so its length is passed on explicitly.
  char stamp[15];
  std::memcpy(stamp, date.data(), 8);
  stamp[8] = ' ';
  stamp[9] = static_cast<char>('0' + minute / 60 / 10);
  stamp[10] = static_cast<char>('0' + minute / 60 % 10);
  stamp[11] = ':';
  stamp[12] = static_cast<char>('0' + minute % 60 / 10);
  stamp[13] = static_cast<char>('0' + minute % 60 % 10);
  put_text(record, kLastCallAt, kLastCallWidth, std::string_view(stamp, 14));
}

std::uint64_t rounded_share(std::uint64_t count, double share) {
  // llround takes halves away from zero: 50 records at 0.25 are 12.5 and give 13.
  return static_cast<std::uint64_t>(std::llround(static_cast<long double>(count) * share));
}

}  // namespace

UserFileGenerator::UserFileGenerator(const UserFileOptions& options)
    : records_(options.records),
      quirks_(options.quirks),
      sysop_(options.sysop.value_or("")),
      has_sysop_(options.sysop.has_value() && options.records > 0),
      state_(options.seed) {
  const std::optional<std::chrono::sys_days> today = parse_short_date(options.today);
  // The date must be filled in before construction; an empty one is refused here like any other
  // bad text.
  if (!today) throw std::invalid_argument("today's date must be a real day as MM/DD/YY: '" + options.today + "'");
  // A NaN fails every comparison, so the negated form refuses it too.
  if (!(options.today_share >= 0.0 && options.today_share <= 1.0) ||
      !(options.new_share >= 0.0 && options.new_share <= 1.0)) {
    throw std::invalid_argument("shares must lie between 0 and 1");
  }
  today_ = *today;
  today_text_ = format_short_date(today_);
  today_callers_ = rounded_share(records_, options.today_share);
  // The SysOp calls today even when the share rounds to none. This also keeps the subtraction
  // below from wrapping under zero.
  if (has_sysop_ && today_callers_ == 0) today_callers_ = 1;
  today_left_ = today_callers_ - (has_sysop_ ? 1 : 0);
  // The new share applies to today's callers without the SysOp, who is never new. With 400 records
  // at 0.03 there are 12 callers; a SysOp leaves 11, and 0.25 of those is 2.75, so 3 are new.
  new_callers_ = rounded_share(today_left_, options.new_share);
  new_left_ = new_callers_;
}

// splitmix64: tiny, fast, and the same numbers on every platform, which the
// standard library's distributions do not promise.
std::uint64_t UserFileGenerator::random() {
  // state_ is all the generator remembers. It steps by a fixed odd constant, so it passes through
  // all 2^64 values before repeating; the lines below mix a copy and leave state_ alone.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Lowers the caller's quota on each hit. The count comes out exact only if pool shrinks by one
// from call to call: with 3 wanted of 10 the chance is 3/10, then 2/9 after a hit or 3/9 after a
// miss.
bool UserFileGenerator::pick(std::uint64_t& wanted, std::uint64_t pool) {
  // A spent quota returns before drawing, so it uses up no random number.
  if (wanted == 0) return false;
  // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, which a double
  // holds exactly.
  const double uniform = static_cast<double>(random() >> 11) * 0x1.0p-53;
  // Once as many are wanted as remain, each one must be taken; the first test ensures this without
  // relying on rounding.
  if (wanted >= pool || uniform * static_cast<double>(pool) < static_cast<double>(wanted)) {
    --wanted;
    return true;
  }
  return false;
}

void UserFileGenerator::next_record(unsigned char* record) {
  std::memset(record, 0, kUserRecordSize);
  // Counted first, so made_ is this record's number from 1. Of 400 records the first sees a pool
  // of 400 and the last a pool of 1.
  ++made_;
  const bool is_sysop = has_sysop_ && made_ == 1;
  // The records from this one to the end that are still open to selection.
  const std::uint64_t pool = records_ - made_ + 1;

  bool calls_today = is_sysop;
  bool is_new = false;
  std::uint64_t caller_index = 0;  // 1 for the first non-SysOp caller of today
  // Whether the record calls today is settled first, because the alias, location and dates below
  // depend on it.
  if (!is_sysop && pick(today_left_, pool)) {
    calls_today = true;
    caller_index = ++today_seen_;
    const std::uint64_t callers = today_callers_ - (has_sysop_ ? 1 : 0);
    // The second quota is spread over today's callers, not over all records: with 11 besides the
    // SysOp, the pool runs from 11 down to 1.
    is_new = pick(new_left_, callers - caller_index + 1);
  }
  // pick() has already lowered today_left_, so zero means that this was the last one. The index
  // test is needed because today_left_ stays zero for the records that follow.
  const bool last_caller = caller_index != 0 && today_left_ == 0;

  // Names.
  std::string real_name;
  if (is_sysop) {
    real_name = sysop_;
  } else {
    // Chained calls run from left to right, so the first name takes the earlier draw.
    real_name.append(one_of(kFirstNames, random())).append(" ").append(one_of(kSurnames, random()));
  }
  put_text(record, kRealNameAt, kRealNameWidth, real_name);

  std::string alias;
  // Drawn even when the quirk branch ignores it. Otherwise 0 to 3 give two words, 4 to 6 a
  // ready-made handle and 7 to 9 a noun with a number from 1 to 99.
  const std::uint64_t style = below(10);
  // With quirks, today's last caller besides the SysOp gets a quoted alias for certain, and other
  // days' callers get one by a 1 in 100 chance. That chance is drawn only with quirks on, so
  // turning them on shifts later draws and changes other fields as well.
  if ((quirks_ && last_caller) || (quirks_ && !calls_today && below(100) == 0)) {
    alias = one_of(kQuotedAliases, random());
  } else if (style < 4) {
    alias.append(one_of(kHandleWords, random())).append(" ").append(one_of(kHandleNouns, random()));
  } else if (style < 7) {
    alias = one_of(kSingleHandles, random());
  } else {
    alias.append(one_of(kHandleNouns, random())).append(std::to_string(below(99) + 1));
  }
  put_text(record, kAliasAt, kAliasWidth, alias);

  // Today's first caller besides the SysOp gets the accented location. If there is just one such
  // caller, that record carries both quirks.
  const bool accented = quirks_ && (caller_index == 1 || (!calls_today && below(100) == 0));
  put_text(record, kLocationAt, kLocationWidth,
           accented ? one_of(kAccentedLocations, random()) : one_of(kLocations, random()));

  // Dates: today's callers called today; the others last called from
  // yesterday back to three years ago, half of them within the last month.
  const auto days = [](std::uint64_t count) { return std::chrono::days{static_cast<int>(count)}; };
  std::chrono::sys_days last_day = today_;
  if (!calls_today) last_day -= days(1 + (below(2) == 0 ? below(30) : below(1100)));
  // Up to 1999 days before the last call. Today's callers make this draw too, though a line below
  // replaces the result.
  std::chrono::sys_days first_day = last_day - days(below(2000));
  if (calls_today && !is_new) first_day = today_ - days(1 + below(2500));
  if (is_new) first_day = today_;
  // Must follow the line for returning callers, which also matches the SysOp; this one replaces
  // its date with one 2000 to 2999 days back.
  if (is_sysop) first_day = today_ - days(2000 + below(1000));

  put_text(record, kFirstCallAt, kFirstCallWidth, format_short_date(first_day));
  put_stamp(record, calls_today ? today_text_ : format_short_date(last_day), below(24 * 60));
  // Zero for those who did not call today, at least 1 for those who did.
  put_int16(record, kCallsTodayAt, calls_today ? kCallsToday[below(std::size(kCallsToday))] : 0);

  // The rest the host keeps for itself; hgbell never reads it, but a file
  // that looks lived-in makes a better fixture than one full of zeros.
  char password[kPasswordWidth];
  // 6 to 13 letters, which leaves room for the NUL in 16 bytes.
  const auto password_length = static_cast<std::size_t>(6 + below(8));
  for (std::size_t i = 0; i < password_length; ++i) password[i] = static_cast<char>('A' + below(26));
  put_text(record, kPasswordAt, kPasswordWidth, std::string_view(password, password_length));
  // The lower bounds keep the groups at 3 and 4 digits without padding.
  const std::string phone = std::to_string(200 + below(800)) + "-555-" + std::to_string(1000 + below(9000));
  put_text(record, kPhoneAt, kPhoneWidth, phone);
  const auto total_calls = static_cast<std::uint32_t>(1 + below(is_sysop ? 5000 : 800));
  put_uint32(record, kCountersAt, total_calls);
  put_uint32(record, kCountersAt + 4, static_cast<std::uint32_t>(below(200)));  // uploads
  put_uint32(record, kCountersAt + 8, static_cast<std::uint32_t>(below(900)));  // downloads
  // About one ordinary caller in five gets 50, the others 20.
  put_int16(record, kSecurityAt, is_sysop ? 255 : (below(5) == 0 ? 50 : 20));
}

void write_user_file(UserFileGenerator& generator, int fd) {
  // 4096 records, 1 MiB, per write: large enough to stream a big file fast,
  // small enough to keep the tool's memory flat.
  constexpr std::size_t kBlockRecords = 4096;
  // One buffer serves all blocks; next_record clears each slot before filling it.
  std::vector<unsigned char> block(kBlockRecords * kUserRecordSize);
  while (generator.remaining() > 0) {
    std::size_t count = 0;
    // The last block may be short: 10000 records go out as 4096, 4096 and 1808.
    while (count < kBlockRecords && generator.remaining() > 0) {
      generator.next_record(block.data() + count * kUserRecordSize);
      ++count;
    }
    const unsigned char* data = block.data();
    std::size_t left = count * kUserRecordSize;
    while (left > 0) {
      // write() may accept fewer bytes than asked, so the loop moves on by what was taken until
      // the block is out.
      const ssize_t written = ::write(fd, data, left);
      if (written < 0) {
        // Interrupted before anything was written: try again with the same bytes.
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "write");
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }
}

}  // namespace hgbell::tools
