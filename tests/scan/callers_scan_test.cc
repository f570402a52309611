/*
 * Runs the scan of the user file in temporary folders and checks what it leaves: five work files
 * with a line for each caller whose last call was today, two counters on the screen and the
 * returned ScanResult. RecordBuilder makes the 256-byte records, write_users puts them into
 * USERS.DAT, scan() works through the fixture's screen, file system and clock, and read_here
 * fetches the results. Derived screens, file systems and clocks count calls or cause a fault at a
 * chosen moment. File names are relative, so a TempDir has to be entered before anything is
 * written, and cases that need a clean folder open their own.
 */
#include "scan/callers_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_screen.h"
#include "base/run_error.h"
#include "scan/record_builder.h"
#include "scan/test_clock.h"
#include "support/faulty_file_system.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "tools/user_file_generator.h"

namespace hgbell {
namespace {

using testing::FaultyFileSystem;
using testing::RecordBuilder;
using testing::TempDir;
using testing::TestClock;

// The order is fixed: scan_outcome reads the files in this order, and expect_same uses the same
// index to name the one that differs.
const char* const kScanFiles[] = {"hgbwname.dat", "hgbwloca.dat", "hgbwcalf.dat", "hgbwcalt.dat", "hgbwcall.dat"};
// The last two are removed by a scan but not made by it, so after a good run they must be absent.
const char* const kAllWorkFiles[] = {"hgbwname.dat", "hgbwloca.dat", "hgbwcalf.dat", "hgbwcalt.dat",
                                     "hgbwcall.dat", "hgbwout.dat",  "hgbwsort.dat"};

/// A screen model whose redraw interval the test sets, counting its writes.
class PacedScreen : public ScreenModel {
 public:
  std::chrono::milliseconds redraw_interval() const override { return interval; }
  void write_line(std::string_view text) override {
    // Counted first, then passed on, so the model still shows the text and a test can check both
    // the number of writes and the final picture.
    ++writes;
    ScreenModel::write_line(text);
  }
  std::chrono::milliseconds interval{0};
  int writes = 0;
};

/// Counts opens and writes per path, to show the work files are written in
/// blocks through one open each.
class CountingFileSystem : public FaultyFileSystem {
 public:
  File open_to_read(const std::string& path, const std::string& label, Links links) override {
    // Opens are counted by path, since no file exists yet; reads and writes get a File and are
    // counted by its label.
    ++opens[path];
    return FaultyFileSystem::open_to_read(path, label, links);
  }
  File create_new(const std::string& path, const std::string& label, Taken taken) override {
    ++opens[path];
    return FaultyFileSystem::create_new(path, label, taken);
  }
  void write(File& file, const void* bytes, std::size_t size) override {
    ++writes[file.label()];
    FaultyFileSystem::write(file, bytes, size);
  }
  std::size_t read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) override {
    ++reads[file.label()];
    return FaultyFileSystem::read_at(file, buffer, size, offset);
  }
  std::map<std::string, int> opens, writes, reads;
};

/// A record of a caller whose last call was on 03/05/24 (the fixture's today).
RecordBuilder today_caller(std::string_view name, std::string_view time = "12:00") {
  RecordBuilder record;
  // Real name and alias are the same, so the record gives the same line under either search
  // choice. The first call lies in 2020, so the caller is not a new one unless a test changes
  // that.
  record.real_name(name).alias(name).location("SOMEWHERE").first_call("01/01/20");
  record.last_call("03/05/24 " + std::string(time));
  return record;
}

// A caller of the day before the fixture's today: complete and readable, but neither written nor
// counted.
RecordBuilder earlier_caller(std::string_view name) {
  RecordBuilder record;
  record.real_name(name).alias(name).location("SOMEWHERE").first_call("01/01/20").last_call("03/04/24 12:00");
  return record;
}

// The work files have relative names, so these work in whichever
// directory the test has entered.
void write_here(const std::string& name, const std::string& bytes) {
  // Binary mode keeps CR, LF and byte 26 as given, and truncation lets a test write USERS.DAT
  // again in the same folder.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << name;
}
// A missing file reads as an empty string, so a test that expects an empty work file must also ask
// exists_here whether it is there.
std::string read_here(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}
bool exists_here(const std::string& name) {
  std::error_code ignored;
  // The status of the link itself is asked for, so a symbolic link whose target is gone still
  // counts as a file left behind.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// One text line as the scan writes it. Quotes inside the text are neither doubled nor escaped.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"\r\n";
}
std::string blanks(std::size_t count) {
  return std::string(count, ' ');
}

class CallersScan : public ::testing::Test {
 protected:
  // The search text takes effect through parse_choices, so a test that changes search_text has to
  // call it again before scanning. The clock stands still at 15:00 on 5 March 2024, which makes
  // today "03/05/24".
  CallersScan() {
    config.user_file_path = "USERS.DAT";
    config.search_text = "R";
    config.parse_choices();
    clock.set(TestClock::at(2024, 3, 5, 15, 0));
  }

  // The tail is added as raw bytes after the last full record, to give the file a length that is
  // no multiple of 256.
  void write_users(const std::vector<RecordBuilder>& records, const std::string& tail = "") {
    std::string bytes;
    for (const RecordBuilder& record : records) bytes += record.bytes();
    write_here("USERS.DAT", bytes + tail);
  }
  ScanResult scan() { return scan_todays_callers(context, config, run_screen); }
  std::string file(const std::string& name) const { return read_here(name); }

  // Declaration order counts here: the folder is entered first, and the context comes after the
  // screen, file system and clock it refers to.
  TempDir dir;
  PacedScreen screen;
  RunScreen run_screen{screen};
  CountingFileSystem files;
  TestClock clock;
  RunContext context{screen, files, clock};
  Configuration config;
};

TEST_F(CallersScan, TodaysCallersGoIntoTheFiveWorkFilesLineByLine) {
  RecordBuilder john;
  john.real_name("JOHN SMITH").location("DALLAS, TX").first_call("03/05/24").calls_today(2).last_call("03/05/24 14:07");
  RecordBuilder old;
  // Seven calls in the record do not make this a caller of today: the date of the last call
  // decides, and that is in February.
  old.real_name("OLD USER").location("NOWHERE").first_call("01/01/20").calls_today(7).last_call("02/01/24 10:00");
  RecordBuilder mary;
  mary.real_name("MARY JONES").location("AUSTIN, TX").first_call("11/30/23").calls_today(1).last_call("03/05/24 09:30");
  write_users({john, old, mary});

  const ScanResult result = scan();

  // Names and locations are padded to 31 characters, here 10 letters and 21 blanks. The field is
  // 31 bytes with its NUL, so even the longest text of 30 letters keeps one blank.
  EXPECT_EQ(file("hgbwname.dat"), "\"JOHN SMITH" + blanks(21) + "\"\r\n\"MARY JONES" + blanks(21) + "\"\r\n");
  EXPECT_EQ(file("hgbwloca.dat"), "\"DALLAS, TX" + blanks(21) + "\"\r\n\"AUSTIN, TX" + blanks(21) + "\"\r\n");
  EXPECT_EQ(file("hgbwcalf.dat"), "\"03/05/24\"\r\n\"11/30/23\"\r\n");
  // The call count is a number and stands without quotes, unlike the other four files.
  EXPECT_EQ(file("hgbwcalt.dat"), "2\r\n1\r\n");
  EXPECT_EQ(file("hgbwcall.dat"), "\"14:07\"\r\n\"09:30\"\r\n");
  EXPECT_EQ(result.today, "03/05/24");
  EXPECT_EQ(result.different_callers, 2);
  // John is new because his first call carries today's date; Mary's is from November.
  EXPECT_EQ(result.new_callers, 1);
  EXPECT_FALSE(exists_here("hgbwout.dat"));
  EXPECT_FALSE(exists_here("hgbwsort.dat"));
}

TEST_F(CallersScan, OneTodayRecordWrittenAsItsFieldsSay) {
  struct Case {
    const char* what;
    RecordBuilder record;
    // The expected content of each work file in full. The count is a signed 16-bit number, so
    // bytes FF FF give -1. The time is whatever the last five characters of the last call are: a
    // bare "03/05/24" yields "05/24". Cleaned bytes keep their place, so O"NEIL, CR, LF, X, 26, Y
    // becomes 11 characters and 20 blanks follow.
    std::string name, location, first_call, calls, time;
    int new_callers;
  } cases[] = {
      {"30-letter name gets one blank",
       RecordBuilder()
           .real_name("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD")
           .location("X")
           .first_call("03/05/24")
           .last_call("03/05/24 23:59"),
       "\"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD \"\r\n", "\"X" + blanks(30) + "\"\r\n", "\"03/05/24\"\r\n", "0\r\n",
       "\"23:59\"\r\n", 1},
      {"empty texts", RecordBuilder().last_call("03/05/24"), quoted(blanks(31)), quoted(blanks(31)), "\"\"\r\n",
       "0\r\n", "\"05/24\"\r\n", 0},
      {"FF FF calls", RecordBuilder().real_name("A").calls_today(-1).last_call("03/05/24 00:01"),
       quoted("A" + blanks(30)), quoted(blanks(31)), "\"\"\r\n", "-1\r\n", "\"00:01\"\r\n", 0},
      {"03 00 calls", RecordBuilder().calls_today(3).last_call("03/05/24 10:10"), quoted(blanks(31)),
       quoted(blanks(31)), "\"\"\r\n", "3\r\n", "\"10:10\"\r\n", 0},
      {"largest calls", RecordBuilder().calls_today(32767).last_call("03/05/24 10:10"), quoted(blanks(31)),
       quoted(blanks(31)), "\"\"\r\n", "32767\r\n", "\"10:10\"\r\n", 0},
      {"quotes and commas kept",
       RecordBuilder().real_name("A \"B\", C").location("DALLAS, \"TX\"").last_call("03/05/24 10:10"),
       "\"A \"B\", C" + blanks(23) + "\"\r\n", "\"DALLAS, \"TX\"" + blanks(19) + "\"\r\n", "\"\"\r\n", "0\r\n",
       "\"10:10\"\r\n", 0},
      {"CR, LF and 26 become blanks",
       RecordBuilder()
           .real_name("O\"NEIL\r\nX\x1AY")
           .location("\r\n\x1A")
           .first_call("03/05\n24")
           .last_call("03/05/24 12:3\n"),
       "\"O\"NEIL  X Y" + blanks(20) + "\"\r\n", quoted(blanks(31)), "\"03/05 24\"\r\n", "0\r\n", "\"12:3 \"\r\n", 0},
      {"other control bytes and 8-bit letters are kept",
       RecordBuilder()
           .real_name("A\tB\x01\x82\xE1\x7F\x1F\xFF")
           .location(std::string("\x80\x9F\x20\x19", 4) + std::string(26, 'L'))
           .last_call("03/05/24 10:10"),
       quoted("A\tB\x01\x82\xE1\x7F\x1F\xFF" + blanks(22)),
       quoted(std::string("\x80\x9F\x20\x19", 4) + std::string(26, 'L') + " "), "\"\"\r\n", "0\r\n", "\"10:10\"\r\n",
       0},
      {"time is the last five characters", RecordBuilder().first_call("3/05/24").last_call("03/05/24a10h07"),
       quoted(blanks(31)), quoted(blanks(31)), "\"3/05/24\"\r\n", "0\r\n", "\"10h07\"\r\n", 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, so that a file the scan failed to write cannot be mistaken for the
    // one of the case before.
    TempDir case_dir;
    write_users({c.record});
    const ScanResult result = scan();
    EXPECT_EQ(file("hgbwname.dat"), c.name);
    EXPECT_EQ(file("hgbwloca.dat"), c.location);
    EXPECT_EQ(file("hgbwcalf.dat"), c.first_call);
    EXPECT_EQ(file("hgbwcalt.dat"), c.calls);
    EXPECT_EQ(file("hgbwcall.dat"), c.time);
    EXPECT_EQ(result.different_callers, 1);
    EXPECT_EQ(result.new_callers, c.new_callers);
  }
}

TEST_F(CallersScan, SearchChoicePicksTheNameFieldAndOnlyThatOneIsRead) {
  // With no valid choice the name is 31 NUL bytes, not blanks, and the caller is still written and
  // counted.
  const std::string nuls(31, '\0');
  struct Case {
    const char* choice;
    std::string name_line;
  } cases[] = {
      {"R", quoted("REAL NAME" + blanks(22))},
      {"r", quoted("REAL NAME" + blanks(22))},
      {"A", quoted("THE ALIAS" + blanks(22))},
      {"a", quoted("THE ALIAS" + blanks(22))},
      {"x", quoted(nuls)},
      {"", quoted(nuls)},
      {"R ", quoted(nuls)},
      {"AR", quoted(nuls)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("choice \"") + c.choice + "\"");
    TempDir case_dir;
    config.search_text = c.choice;
    config.parse_choices();
    const std::string choice = c.choice;
    // The name field not chosen holds no NUL at all: reading it would fail.
    RecordBuilder record = today_caller("");
    record.real_name("REAL NAME").alias("THE ALIAS");
    // The real name starts at offset 0 and the alias at 200. For a choice such as "x" both are
    // spoiled, so the scan succeeding shows that it reads neither.
    if (choice != "R" && choice != "r") record.without_nul(0, 31);
    if (choice != "A" && choice != "a") record.without_nul(200, 31);
    write_users({record});
    EXPECT_EQ(scan().different_callers, 1);
    EXPECT_EQ(file("hgbwname.dat"), c.name_line);
  }
}

// The first eight characters of the last call must equal today's date exactly. A leading blank
// shifts the date by one and fails, as do dashes, a month without its zero, a date cut to seven
// characters and the same day of another year.
TEST_F(CallersScan, RecordsWhoseLastCallIsNotTodayWriteNothing) {
  struct Case {
    const char* first_call;
    const char* last_call;
  } cases[] = {
      {"01/01/20", ""},
      {"01/01/20", "03/05/2"},
      {"03/05/24", "03/04/24 23:59"},  // new today, but the last call is older: counts nowhere
      {"03/05/24", "03/05/23 10:00"},
      {"03/05/24", " 03/05/24 10:0"},
      {"03/05/24", "03-05-24 10:00"},
      {"03/05/24", "3/05/24 10:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("last call \"") + c.last_call + "\"");
    TempDir case_dir;
    write_users({RecordBuilder().real_name("NOT TODAY").first_call(c.first_call).last_call(c.last_call)});
    // The screen is shared by the cases; without this the zeros checked below could be those of
    // the case before.
    screen.clear_screen();
    const ScanResult result = scan();
    EXPECT_EQ(result.different_callers, 0);
    EXPECT_EQ(result.new_callers, 0);
    EXPECT_EQ(result.today, "03/05/24");
    // All five files are there, empty, for the caller table to read.
    for (const char* name : kScanFiles) {
      EXPECT_TRUE(exists_here(name)) << name;
      EXPECT_EQ(file(name), "") << name;
    }
    // A count of zero is drawn as well, with a blank on either side, rather than left out.
    EXPECT_EQ(screen.text_at(13, 53, 3), " 0 ");
    EXPECT_EQ(screen.text_at(14, 53, 3), " 0 ");
  }
}

TEST_F(CallersScan, EveryTodayCallerIsWrittenBeyondFifty) {
  std::vector<RecordBuilder> records;
  for (int n = 1; n <= 60; ++n) {
    // The leading zero keeps each name at nine characters, so the same 22 blanks fill it to 31.
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    records.push_back(today_caller("CALLER " + number));
    // Callers of another day lie between those of today, so the expected file also shows that the
    // skipped records leave no gap and the order is kept.
    records.push_back(earlier_caller("OTHER " + number));
  }
  write_users(records);
  EXPECT_EQ(scan().different_callers, 60);
  std::string expected;
  for (int n = 1; n <= 60; ++n)
    expected += quoted("CALLER " + std::string(n < 10 ? "0" : "") + std::to_string(n) + blanks(22));
  EXPECT_EQ(file("hgbwname.dat"), expected);
}

TEST_F(CallersScan, TrailingPieceShorterThanARecordIsNotRead) {
  // 1000 bytes: three records, then 232 bytes that begin a fourth today caller.
  const std::string fourth = today_caller("FOURTH").bytes().substr(0, 232);
  write_users({today_caller("FIRST"), today_caller("SECOND"), today_caller("THIRD")}, fourth);
  ASSERT_EQ(read_here("USERS.DAT").size(), 1000u);
  EXPECT_EQ(scan().different_callers, 3);
  EXPECT_EQ(file("hgbwname.dat"),
            quoted("FIRST" + blanks(26)) + quoted("SECOND" + blanks(25)) + quoted("THIRD" + blanks(26)));
}

TEST_F(CallersScan, CountersShownAtRowsThirteenAndFourteen) {
  // The typical run: 400 users, 12 of them called today, 3 of those for the first time.
  std::vector<RecordBuilder> records;
  for (int n = 1; n <= 400; ++n) {
    // Multiples of 33 up to 400 run from 33 to 396, which makes 12; those that are also multiples
    // of 132 are 132, 264 and 396, the 3 new ones.
    if (n % 33 == 0) {
      RecordBuilder caller = today_caller("CALLER");
      if (n % 132 == 0) caller.first_call("03/05/24");
      records.push_back(caller);
    } else {
      records.push_back(earlier_caller("OTHER"));
    }
  }
  write_users(records);
  const ScanResult result = scan();
  ASSERT_EQ(result.different_callers, 12);
  ASSERT_EQ(result.new_callers, 3);

  EXPECT_EQ(screen.text_at(13, 29, 28), "Different Callers Today: 12 ");
  EXPECT_EQ(screen.text_at(14, 29, 27), "  New Callers For Today: 3 ");
  const std::uint8_t cyan = colour_attribute(3, 0);
  const std::uint8_t white = colour_attribute(15, 0);
  // The labels fill columns 29 to 52. From 53 on come the numbers with their blanks: four columns
  // for " 12 ", three for " 3 ".
  for (int column = 29; column <= 52; ++column) {
    EXPECT_EQ(screen.attribute_at(13, column), cyan) << column;
    EXPECT_EQ(screen.attribute_at(14, column), cyan) << column;
  }
  for (int column = 53; column <= 56; ++column) EXPECT_EQ(screen.attribute_at(13, column), white) << column;
  for (int column = 53; column <= 55; ++column) EXPECT_EQ(screen.attribute_at(14, column), white) << column;
  EXPECT_EQ(screen.text_at(13, 54, 2), "12");
  EXPECT_EQ(screen.text_at(13, 1, 28), blanks(28));
  EXPECT_EQ(screen.text_at(13, 57, 24), blanks(24));
  EXPECT_EQ(screen.text_at(14, 56, 25), blanks(25));
  for (int row : {12, 15}) EXPECT_EQ(screen.row_text(row), blanks(80)) << row;
}

TEST_F(CallersScan, CountersAreRedrawnAsOftenAsTheConsoleAsks) {
  using std::chrono::milliseconds;
  // One draw of both counters costs four writes, so dividing the writes by four gives the number
  // of draws.
  constexpr int kFourWrites = 4;
  struct Case {
    milliseconds interval;
    int records;
    // The last state is drawn whatever the interval, so that the final counts are on the screen.
    // With a single record the first draw is also the last and is not repeated.
    int draws;
  } cases[] = {
      {milliseconds(0), 1000, 1000},     // every record
      {Console::kOnlyFinal, 1000, 1},    // plain output: the final state only
      {std::chrono::hours(1), 1000, 2},  // the first record, then the last
      {std::chrono::hours(1), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.interval.count()) + " ms, " + std::to_string(c.records) + " records");
    TempDir case_dir;
    std::vector<RecordBuilder> records;
    // Odd records call today, so the count is the number of records halved and rounded up: 500 of
    // 1000, and 1 of 1.
    for (int n = 1; n <= c.records; ++n) records.push_back(n % 2 ? today_caller("ODD") : earlier_caller("EVEN"));
    write_users(records);
    screen.clear_screen();
    screen.interval = c.interval;
    // Set to zero after the screen is cleared, so that the scan's own writes are what is counted.
    screen.writes = 0;
    scan();
    EXPECT_EQ(screen.writes, c.draws * kFourWrites);
    EXPECT_EQ(screen.text_at(13, 53, 2 + std::to_string((c.records + 1) / 2).size()),
              " " + std::to_string((c.records + 1) / 2) + " ");
  }
}

TEST_F(CallersScan, DateChangeDuringTheScanAppliesToTheRecordsAfterIt) {
  // Record 1 is a batch of its own, records 2 to 6 the next. The clock is
  // read before and after each batch, and once per record of a batch done
  // again because the reading after it may show another date.
  const std::time_t before = TestClock::at(2024, 3, 5, 23, 59, 59);
  const std::time_t earlier = TestClock::at(2024, 3, 5, 23, 59, 50);
  const std::time_t after = TestClock::at(2024, 3, 6, 0, 0, 0);
  const std::time_t next_hour = TestClock::at(2024, 3, 5, 23, 0, 0);
  const std::time_t hour_before = TestClock::at(2024, 3, 5, 22, 59, 59);
  // The one record whose first call is dated 03/06/24: it adds a new caller if the sixth has begun
  // when it is judged.
  RecordBuilder new_on_the_sixth = today_caller("SIXTH, NEW");
  new_on_the_sixth.first_call("03/06/24").last_call("03/06/24 00:00");
  // The second record is already dated the sixth but stands before two of the fifth. Whether it or
  // they are written shows which date was in force at each place.
  const std::vector<RecordBuilder> records = {
      today_caller("FIFTH, ONE", "23:50"),
      RecordBuilder(today_caller("TOO SOON")).last_call("03/06/24 00:00"),
      today_caller("FIFTH, TWO", "23:55"),
      today_caller("FIFTH, LATE", "23:58"),
      RecordBuilder(today_caller("SIXTH, OLD")).last_call("03/06/24 00:00"),
      new_on_the_sixth,
  };
  const std::vector<std::string> fifth = {"FIFTH, ONE", "FIFTH, TWO", "FIFTH, LATE"};
  struct Case {
    const char* what;
    // What the clock answers in turn; the last reading is repeated once the others are used up. In
    // the third case readings 1 and 2 enclose record 1, and 3 and 4 enclose the second batch and
    // differ in date. The batch is done again: readings 5 and 6 judge records 2 and 3 by the
    // fifth, and 7 to 9 judge the rest by the sixth.
    std::vector<std::time_t> readings;
    const char* today;
    std::vector<std::string> callers;
    int new_callers;
    // Two batches at two readings each make 4. A batch done again adds one for each of its five
    // records, which makes 9. The last two cases show what leads to that besides a new date: a
    // clock that went backwards, or one that passed into another hour.
    int readings_taken;
  } cases[] = {
      {"no change: one reading serves a batch", {before}, "03/05/24", fifth, 0, 4},
      {"between the batches",
       {before, before, after},
       "03/06/24",
       {"FIFTH, ONE", "TOO SOON", "SIXTH, OLD", "SIXTH, NEW"},
       1,
       4},
      {"within the second batch, after its third record",
       {before, before, before, after, before, before, after},
       "03/06/24",
       {"FIFTH, ONE", "FIFTH, TWO", "SIXTH, OLD", "SIXTH, NEW"},
       1,
       9},
      // The date is the same at both ends, yet another lay between.
      {"set back from the next day during the batch",
       {before, before, before, earlier, after},
       "03/06/24",
       {"FIFTH, ONE", "TOO SOON", "SIXTH, OLD", "SIXTH, NEW"},
       1,
       9},
      {"an hour turns, not the date", {hour_before, hour_before, hour_before, next_hour}, "03/05/24", fifth, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir case_dir;
    // A new clock for each case, so that its sequence and its count of readings start from the
    // beginning.
    TestClock case_clock;
    case_clock.set_sequence(c.readings);
    RunContext case_context{screen, files, case_clock};
    write_users(records);
    const ScanResult result = scan_todays_callers(case_context, config, run_screen);
    // The result carries the date in force at the end of the scan, even when its first callers
    // were counted under the day before.
    EXPECT_EQ(result.today, c.today);
    EXPECT_EQ(result.different_callers, static_cast<std::int64_t>(c.callers.size()));
    EXPECT_EQ(result.new_callers, c.new_callers);
    std::string names;
    for (const std::string& name : c.callers) names += quoted(name + blanks(31 - name.size()));
    // Each name appears once, so the first pass over a batch that is done again must leave no
    // lines behind.
    EXPECT_EQ(file("hgbwname.dat"), names);
    EXPECT_EQ(case_clock.now_calls(), c.readings_taken);
  }
}

TEST_F(CallersScan, WorkFilesOfAnEarlierRunAreRemovedFirst) {
  for (const char* name : kAllWorkFiles) write_here(name, "\"LEFT OVER\"\r\n");
  // Replaces the line just written with one that ends in byte 26. The comparison below is with the
  // whole file, so neither the old caller nor that byte may survive.
  write_here("hgbwname.dat", "\"OLD CALLER\"\r\n\x1a");
  RecordBuilder caller = today_caller("NEW CALLER", "08:15");
  caller.location("HERE").first_call("02/02/22").calls_today(4);
  write_users({caller});
  scan();
  EXPECT_EQ(file("hgbwname.dat"), quoted("NEW CALLER" + blanks(21)));
  EXPECT_EQ(file("hgbwloca.dat"), quoted("HERE" + blanks(27)));
  EXPECT_EQ(file("hgbwcalf.dat"), "\"02/02/22\"\r\n");
  EXPECT_EQ(file("hgbwcalt.dat"), "4\r\n");
  EXPECT_EQ(file("hgbwcall.dat"), "\"08:15\"\r\n");
  EXPECT_FALSE(exists_here("hgbwout.dat"));
  EXPECT_FALSE(exists_here("hgbwsort.dat"));
}

TEST_F(CallersScan, UserFileWithoutACompleteRecordIsAnErrorAndLeavesNoWorkFile) {
  struct Case {
    const char* what;
    bool present;
    std::size_t length;
    const char* reason;
  } cases[] = {{"missing", false, 0, "No such file or directory"},
               {"empty", true, 0, "it holds no user record"},
               {"255 bytes", true, 255, "it holds no user record"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir case_dir;
    for (const char* name : kAllWorkFiles) write_here(name, "\"LEFT OVER\"\r\n");
    // 255 bytes are one short of a record, although the name and the last call are already in
    // them.
    if (c.present) write_here("USERS.DAT", today_caller("PIECE").bytes().substr(0, c.length));
    screen.clear_screen();
    try {
      scan();
      // Reached when the scan returns normally; without it a scan that raises no error would pass.
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.what_failed(), std::string(c.present ? "cannot read " : "cannot open ") + "USERS.DAT");
      EXPECT_EQ(error.reason(), c.reason);
    }
    // The leftovers of the earlier run go even when the new run fails, so no later step can take
    // them for this run's callers.
    for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;
    // The counters are not drawn before a record has been read, not even as zeros.
    EXPECT_TRUE(screen.blank());
    EXPECT_EQ(exists_here("USERS.DAT"), c.present) << "a missing user file is not created";
    if (c.present) {
      EXPECT_EQ(read_here("USERS.DAT").size(), c.length);
    }
  }
}

/// A user file that holds less than its size claims: one the host cuts to
/// nothing just after its size was taken, or a file whose size is made up
/// (a sysfs file claims 4096 bytes and holds 20).
class ClaimingFileSystem : public FaultyFileSystem {
 public:
  std::int64_t size_of(File& file) override {
    const std::int64_t size = FaultyFileSystem::size_of(file);
    // The size is taken before the cut, so the scan goes on with a count of 3 records for a file
    // that now holds none.
    if (cut_once_counted) std::filesystem::resize_file("USERS.DAT", 0);
    return claimed > 0 ? claimed : size;
  }
  bool cut_once_counted = false;
  // Zero means that the true size is reported.
  std::int64_t claimed = 0;
};

TEST_F(CallersScan, AUserFileThatHoldsLessThanItClaimsIsAsEmptyAsAnEmptyOne) {
  struct Case {
    const char* what;
    std::size_t length;
    bool cut;
    std::int64_t claimed;
  } cases[] = {{"cut to nothing once counted", 3 * 256, true, 0},
               {"claiming 4096 bytes, holding 20", 20, false, 4096},
               {"claiming two records, holding one but a byte", 255, false, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir case_dir;
    std::string users;
    for (int n = 0; n < 3; ++n) users += today_caller("CALLER").bytes();
    write_here("USERS.DAT", users.substr(0, c.length));
    ClaimingFileSystem claiming;
    claiming.cut_once_counted = c.cut;
    claiming.claimed = c.claimed;
    RunContext claiming_context{screen, claiming, clock};
    screen.clear_screen();
    try {
      scan_todays_callers(claiming_context, config, run_screen);
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_STREQ(error.what(), "cannot read USERS.DAT: it holds no user record");
    }
    for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;
    EXPECT_TRUE(screen.blank());
  }
}

TEST_F(CallersScan, ABadFirstRecordLeavesNoWorkFileAndALaterOneLeavesTheCallersBeforeIt) {
  RecordBuilder bad = today_caller("NO NUL");
  bad.without_nul(47, 31);  // the location
  write_users({bad, today_caller("AFTER")});
  // The failing record would have been a caller of today, yet no file stays behind, as nothing was
  // written before it.
  EXPECT_THROW(scan(), RunError);
  for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;

  // The same two kinds of record in the other order: now one caller has been accepted, and its
  // line must reach the disk although the scan ends with an error.
  write_users({today_caller("BEFORE"), bad});
  EXPECT_THROW(scan(), RunError);
  EXPECT_EQ(file("hgbwname.dat"), quoted("BEFORE" + blanks(25)));
}

TEST_F(CallersScan, FieldWithoutNulEndsTheScanAfterTheEarlierRecordsLines) {
  struct Case {
    const char* field;
    const char* choice;
    // Where the field lies in the record and how many bytes it takes. A name field is checked
    // under the choice that reads it: the alias under "a", the real name under "R".
    std::size_t offset, width;
  } cases[] = {
      {"real name", "R", 0, 31},   {"alias", "a", 200, 31},     {"location", "R", 47, 31},
      {"first call", "R", 100, 9}, {"last call", "A", 109, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TempDir case_dir;
    config.search_text = c.choice;
    config.parse_choices();
    // The failing record is not a today record: its fields are taken all the same.
    RecordBuilder broken = earlier_caller("BROKEN");
    broken.without_nul(c.offset, c.width);
    write_users({today_caller("ONE", "10:00"), earlier_caller("TWO"), today_caller("THREE", "11:00"), broken,
                 today_caller("FIVE", "12:00")});
    try {
      scan();
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      // Records are numbered from 1, those of other days included: the broken one is fourth in the
      // file though just two callers came before it.
      EXPECT_EQ(error.what_failed(), "cannot read record 4 of USERS.DAT");
    }
    // The lines of records 1 and 3 are on disk, record 5 was never reached.
    EXPECT_EQ(file("hgbwname.dat"), quoted("ONE" + blanks(28)) + quoted("THREE" + blanks(26)));
    EXPECT_EQ(file("hgbwloca.dat"), quoted("SOMEWHERE" + blanks(22)) + quoted("SOMEWHERE" + blanks(22)));
    EXPECT_EQ(file("hgbwcalf.dat"), "\"01/01/20\"\r\n\"01/01/20\"\r\n");
    EXPECT_EQ(file("hgbwcalt.dat"), "0\r\n0\r\n");
    EXPECT_EQ(file("hgbwcall.dat"), "\"10:00\"\r\n\"11:00\"\r\n");
  }
}

TEST_F(CallersScan, UserFilePathThatIsNoFileIsAnError) {
  ASSERT_TRUE(std::filesystem::create_directory("ADIR"));
  // An empty path, a folder, and a file in a folder that does not exist. The last two differ in
  // that ADIR is there, so a check for existence alone would not refuse it.
  for (const char* path : {"", "ADIR", "NODIR/USERS.DAT"}) {
    SCOPED_TRACE(std::string("path \"") + path + "\"");
    config.user_file_path = path;
    EXPECT_THROW(scan(), RunError);
    for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;
  }
}

TEST_F(CallersScan, WorkFileThatCannotBeWrittenIsAnError) {
  for (const char* name : kScanFiles) {
    SCOPED_TRACE(name);
    TempDir case_dir;
    write_users({today_caller("SOMEONE")});
    // Writing and opening fail in two separate file systems, so each error can be traced to one
    // cause. The second scan starts in the folder as the first failure left it.
    CountingFileSystem faulty;
    faulty.fail_writes(name, 0, ENOSPC);
    RunContext faulty_context{screen, faulty, clock};
    try {
      scan_todays_callers(faulty_context, config, run_screen);
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      // A single short line may stay in a buffer until the end of the scan. The error must still
      // come out of the scan itself, naming the work file and giving the system's reason.
      EXPECT_EQ(error.what_failed(), std::string("cannot write ") + name);
      EXPECT_EQ(error.reason(), std::strerror(ENOSPC));
    }

    CountingFileSystem locked;
    locked.fail_opens(name, EACCES);
    RunContext locked_context{screen, locked, clock};
    try {
      scan_todays_callers(locked_context, config, run_screen);
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.what_failed(), std::string("cannot create ") + name);
    }
  }
}

TEST_F(CallersScan, WorkFilesAreOpenedOnceAndWrittenInBlocks) {
  std::vector<RecordBuilder> records(3000, today_caller("REGULAR", "17:45"));
  write_users(records);
  EXPECT_EQ(scan().different_callers, 3000);
  for (const char* name : kScanFiles) {
    EXPECT_EQ(files.opens[name], 1) << name;
    // The name file shows what this asks for: 3000 lines of 35 bytes are 105,000 bytes, so five
    // writes must carry 21,000 bytes each on average.
    EXPECT_LE(files.writes[name], 5) << name;
  }
  // 3000 records fill five blocks of 512 and part of a sixth.
  EXPECT_LE(files.reads["USERS.DAT"], 6);  // blocks of 512 records
  // Each line has 9 bytes: five for the time, two quotes, CR and LF.
  EXPECT_EQ(file("hgbwcall.dat").size(), 3000u * 9);
}

/// `records` generated records (the quirky names and places among them),
/// `share` of them calling on 03/05/24, the fixture's today.
std::string generated_users(std::uint64_t records, double share) {
  tools::UserFileOptions options;
  options.records = records;
  options.today_share = share;
  options.today = "03/05/24";
  options.quirks = true;
  // The seed comes from the record count and not from the time, so calls with the same arguments
  // ask for the same file.
  options.seed = records;
  tools::UserFileGenerator generator(options);
  std::string bytes(records * tools::kUserRecordSize, '\0');
  for (std::uint64_t i = 0; i < records; ++i) {
    // The generator hands out its records in sequence, and record i goes to byte i *
    // kUserRecordSize of the buffer, which was given its full size beforehand.
    generator.next_record(reinterpret_cast<unsigned char*>(bytes.data()) + i * tools::kUserRecordSize);
  }
  return bytes;
}

/// What a scan left: its result and the five work files.
struct ScanOutcome {
  ScanResult result;
  std::vector<std::string> files;
};

ScanOutcome scan_outcome(RunContext& context, const Configuration& config, CounterDisplay& counters) {
  // The scan has to finish before the files are read. They are read from the current folder, so
  // the caller must still be in the one where the scan ran.
  ScanOutcome outcome{scan_todays_callers(context, config, counters), {}};
  for (const char* name : kScanFiles) outcome.files.push_back(read_here(name));
  return outcome;
}

void expect_same(const ScanOutcome& got, const ScanOutcome& expected) {
  EXPECT_EQ(got.result.today, expected.result.today);
  EXPECT_EQ(got.result.different_callers, expected.result.different_callers);
  EXPECT_EQ(got.result.new_callers, expected.result.new_callers);
  // Whole files of thousands of lines: only say which differs, and their sizes.
  for (std::size_t i = 0; i < got.files.size(); ++i) {
    EXPECT_TRUE(got.files[i] == expected.files[i])
        << kScanFiles[i] << ": " << got.files[i].size() << " bytes, expected " << expected.files[i].size();
  }
}

/// `at`-th reading: the host rewrites the user file at a moment of the scan.
class CuttingClock : public TestClock {
 public:
  std::time_t now() override {
    // The action runs before the time is returned, so the file has already changed when the scan
    // goes on. It fires once, as the count passes `at` a single time; with `at` left at 0 it does
    // not fire, because the first reading is number 1.
    if (++readings_ == at && action) action();
    return TestClock::now();
  }
  int at = 0;
  std::function<void()> action;

 private:
  int readings_ = 0;
};

TEST_F(CallersScan, UserFileCutShortUnderTheScanEndsItAsAShortReadDoes) {
  // Every record near the cut calls today, so a record read past the file's
  // new end, or a piece of one, would show as a caller too many. The cut
  // comes at the clock reading before record 10241, when the block from
  // there is already in memory.
  constexpr std::uint64_t kRecords = 20000;
  // The block of 512 records in memory at the cut starts after record 10240, and 10240 + 512 =
  // 10752. These records are scanned however short the file becomes.
  constexpr std::int64_t kSeenRead = 10752;
  struct Case {
    const char* what;
    std::int64_t length;
  } cases[] = {
      {"in the middle of a record", 12000 * 256 + 100},
      {"on a page boundary", 12288 * 256},
      {"in the next window's first page", 16384 * 256 + 3000},
      {"in the last page, 200 bytes of a record left", 19990 * 256 + 200},
      {"just after what the mapping had read", 10300 * 256 + 50},
      {"below what had been read", 5000 * 256},
      {"to nothing", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole records that remain; a piece at the end is dropped by the division. For 16384 * 256 +
    // 3000 bytes this gives 16395, as 3000 bytes hold 11 full records.
    const std::int64_t left = static_cast<std::int64_t>(c.length) / 256;
    std::string users = generated_users(kRecords, 0.05);
    for (std::int64_t n = std::max<std::int64_t>(left - 8, 0); n < std::min<std::int64_t>(left + 8, kRecords); ++n) {
      // Offset 109 is the last call, 15 bytes with its NUL. The length is given explicitly because
      // a string built from the literal alone would stop before that NUL and shift the rest of the
      // file by a byte.
      users.replace(static_cast<std::size_t>(n) * 256 + 109, 15, std::string("03/05/24 12:00\0", 15));
    }
    // What a scan finds in a file that holds just the records it got to read.
    const std::int64_t expected_records = std::max(left, kSeenRead);
    ScanOutcome expected;
    {
      // The comparison scan has its own folder, left again at the end of this block, so that its
      // work files do not mix with those of the scan under test.
      TempDir oracle_dir;
      write_here("USERS.DAT", users.substr(0, static_cast<std::size_t>(expected_records) * 256));
      expected = scan_outcome(context, config, run_screen);
    }
    TempDir case_dir;
    write_here("USERS.DAT", users);
    CountingFileSystem cut_files;
    CuttingClock cutting;
    // The same time as in the comparison scan, and it stands still. No batch is done again for a
    // change of time, which the reading number below relies on.
    cutting.set(clock.now());
    // Two readings go to each batch of 256 records. The 10240 records before the cut make 40
    // batches, and the first record, a batch of its own, adds one more: 82 readings. Number 83 is
    // the one taken before record 10241.
    cutting.at = 2 * (10240 / 256) + 3;
    cutting.action = [&] { std::filesystem::resize_file("USERS.DAT", static_cast<std::uintmax_t>(c.length)); };
    RunContext cut_context{screen, cut_files, cutting};
    const ScanOutcome got = scan_outcome(cut_context, config, run_screen);
    // A cut is not an error: the scan returns normally, with the same counts and files as if the
    // file had ended there from the start.
    expect_same(got, expected);
  }
}

}  // namespace
}  // namespace hgbell
