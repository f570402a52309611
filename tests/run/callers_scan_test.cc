/*
 * Runs scan_todays_callers() over user files built from 256-byte records and checks what it
 * leaves: five work files with one line per today's caller, the counts it returns and the counts
 * it draws. The CallersScan fixture joins the pieces: the tests write USERS.DAT into a temporary
 * directory, scan it with a clock at 5 March 2024, then read the work files back by their relative
 * names. File systems with hooks change the file or the clock between reads, or make an operation
 * fail. Fixture state carries over between the cases of a loop, so a loop enters a new directory,
 * clears the screen or parses the choice again where its checks need it.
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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "run/run_screen.h"
#include "scan/record_builder.h"
#include "scan/user_file.h"
#include "scan/user_record.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"
#include "tools/user_file_generator.h"

namespace hgbell {
namespace {

using testing::FaultyFileSystem;
using testing::RecordBuilder;
using testing::TempDir;
using testing::TestClock;

// scan_outcome() stores file contents in this order and expect_same() names a differing file by
// the same index, so both depend on one order.
const char* const kScanFiles[] = {"hgbwname.dat", "hgbwloca.dat", "hgbwcalf.dat", "hgbwcalt.dat", "hgbwcall.dat"};
// The last two files are not written by the scan. They are listed because leftovers of them must
// be gone after a scan too, even one that fails for want of a user record.
const char* const kAllWorkFiles[] = {"hgbwname.dat", "hgbwloca.dat", "hgbwcalf.dat", "hgbwcalt.dat",
                                     "hgbwcall.dat", "hgbwout.dat",  "hgbwsort.dat"};

/// A screen model whose redraw interval the test sets, counting its writes.
class PacedScreen : public ScreenModel {
 public:
  // An empty interval stands for plain output, where only the final counts are drawn.
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return interval; }
  void write_line(std::string_view text) override {
    // Counted before the model draws, so a test can tell one drawing of the counts from many: a
    // single drawing comes to four writes.
    ++writes;
    ScreenModel::write_line(text);
  }
  std::optional<std::chrono::milliseconds> interval = std::chrono::milliseconds(50);
  int writes = 0;
};

/// Counts opens per path, and runs an action once, after the first read of
/// the user file has returned: the host (or the clock) changes something
/// while the scan is under way.
class WatchingFileSystem : public FaultyFileSystem {
 public:
  // The hook captures this object, so it serves only as long as the object stays where it was
  // built. It checks the label because reads of other files must not set off the actions.
  WatchingFileSystem() {
    after_read = [this](const std::string& label) {
      if (label == "USERS.DAT" && each_read) each_read();
      // exchange() empties the member before the action is called, so a later read finds nothing
      // to run. Calling first and clearing afterwards would let a read made inside the action
      // start it again.
      if (label == "USERS.DAT" && after_first_read) std::exchange(after_first_read, nullptr)();
    };
  }
  std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label, Links links) override {
    // Openings for reading and creations share one count per path. A work file with a count of 1
    // was therefore created once and never opened again through this file system.
    ++opens[path];
    return FaultyFileSystem::open_to_read(path, label, links);
  }
  std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label, Taken taken,
                                      const FileInfo* replacing) override {
    ++opens[path];
    return FaultyFileSystem::create_new(path, label, taken, replacing);
  }
  std::map<std::string, int> opens;
  std::function<void()> after_first_read;
  std::function<void()> each_read;
};

/// The counts' display, telling at which steady times it was drawn.
class TimedCounts : public CounterDisplay {
 public:
  explicit TimedCounts(Clock& clock) : clock_(clock) {}
  // The counts themselves are ignored; only the moment of drawing is kept, on the steady clock, so
  // turning the wall clock would be the wrong way to pace this display.
  void show_counts(std::int64_t, std::int64_t) override { shown.push_back(clock_.steady()); }
  std::vector<std::chrono::milliseconds> shown;

 private:
  Clock& clock_;
};

/// A record of a caller whose last call was on 03/05/24 (the fixture's today).
RecordBuilder today_caller(std::string_view name, std::string_view time = "12:00") {
  // The first call lies years back, so this caller counts as a different caller but not as a new
  // one. A test that wants a new caller sets first_call() to 03/05/24 on the returned record.
  RecordBuilder record;
  record.real_name(name).alias(name).location("SOMEWHERE").first_call("01/01/20");
  record.last_call("03/05/24 " + std::string(time));
  return record;
}

// Differs from today_caller() only in the day of the last call, one day before the fixture's
// today, so a scan that takes it for a caller of today shows up as one line and one count too
// many.
RecordBuilder earlier_caller(std::string_view name) {
  RecordBuilder record;
  record.real_name(name).alias(name).location("SOMEWHERE").first_call("01/01/20").last_call("03/04/24 12:00");
  return record;
}

// The work files have relative names, so these work in whichever
// directory the test has entered.
void write_here(const std::string& name, const std::string& bytes) {
  // Truncating lets a test write USERS.DAT a second time in the same directory without keeping the
  // tail of a longer earlier one.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << name;
}
std::string read_here(const std::string& name) {
  // A file that is missing reads as an empty string, just like an empty one. Tests for which the
  // difference matters also ask exists_here().
  std::ifstream in(name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}
bool exists_here(const std::string& name) {
  std::error_code ignored;
  // symlink_status() looks at the name itself and does not follow a link, so a dangling link left
  // under a work file's name still counts as present.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// Quotes inside the text are not doubled or escaped, which matches the work files: the name A "B",
// C is expected with its inner quotes as they are.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"\r\n";
}
std::string blanks(std::size_t count) {
  return std::string(count, ' ');
}

class CallersScan : public ::testing::Test {
 protected:
  // parse_choices() follows the assignment of search_text because the choice is taken from the
  // text at that point. Tests that change search_text later call it again before they scan.
  CallersScan() {
    config.user_file_path = "USERS.DAT";
    config.search_text = "R";
    config.parse_choices();
    clock.set(TestClock::at(2024, 3, 5, 15, 0));
  }

  // The tail goes behind the last whole record as raw bytes, so a test can leave a piece of a
  // record at the end of the file.
  void write_users(const std::vector<RecordBuilder>& records, const std::string& tail = "") {
    std::string bytes;
    for (const RecordBuilder& record : records) bytes += record.bytes();
    write_here("USERS.DAT", bytes + tail);
  }
  // The redraw interval is asked for on each call, so a test can change screen.interval between
  // two scans. An error of the scan passes through to the caller, and the tests of failures catch
  // it there.
  ScanResult scan() { return scan_todays_callers(files, clock, run_screen, screen.redraw_interval(), config); }
  std::string file(const std::string& name) const { return read_here(name); }

  TempDir dir;
  PacedScreen screen;
  // Built from the screen declared above it, so the two must keep this order: members are
  // constructed in order of declaration.
  RunScreen run_screen{screen, screen};
  WatchingFileSystem files;
  TestClock clock;
  Configuration config;
};

TEST_F(CallersScan, TodaysCallersGoIntoTheFiveWorkFilesLineByLine) {
  RecordBuilder john;
  // John's first and last calls are both today, which makes him the one new caller. Mary first
  // called in November, so she adds to the different callers only, and the old user's 7 calls must
  // appear nowhere.
  john.real_name("JOHN SMITH").location("DALLAS, TX").first_call("03/05/24").calls_today(2).last_call("03/05/24 14:07");
  RecordBuilder old;
  old.real_name("OLD USER").location("NOWHERE").first_call("01/01/20").calls_today(7).last_call("02/01/24 10:00");
  RecordBuilder mary;
  mary.real_name("MARY JONES").location("AUSTIN, TX").first_call("11/30/23").calls_today(1).last_call("03/05/24 09:30");
  write_users({john, old, mary});

  const ScanResult result = scan();

  EXPECT_EQ(file("hgbwname.dat"), "\"JOHN SMITH" + blanks(21) + "\"\r\n\"MARY JONES" + blanks(21) + "\"\r\n");
  EXPECT_EQ(file("hgbwloca.dat"), "\"DALLAS, TX" + blanks(21) + "\"\r\n\"AUSTIN, TX" + blanks(21) + "\"\r\n");
  EXPECT_EQ(file("hgbwcalf.dat"), "\"03/05/24\"\r\n\"11/30/23\"\r\n");
  EXPECT_EQ(file("hgbwcalt.dat"), "2\r\n1\r\n");
  EXPECT_EQ(file("hgbwcall.dat"), "\"14:07\"\r\n\"09:30\"\r\n");
  EXPECT_EQ(result.today, "03/05/24");
  EXPECT_EQ(result.different_callers, 2);
  EXPECT_EQ(result.new_callers, 1);
  EXPECT_FALSE(exists_here("hgbwout.dat"));
  EXPECT_FALSE(exists_here("hgbwsort.dat"));
}

// Name and location are padded with blanks to 31 characters, while the first-call date is written
// at its own length. The time is the last five characters of the stamp, whatever they are: a stamp
// of only "03/05/24" gives "05/24", and "03/05/24 " gives "5/24 ". The call count is a signed
// 16-bit number, so the bytes FF FF give -1.
TEST_F(CallersScan, OneTodayRecordWrittenAsItsFieldsSay) {
  struct Case {
    const char* what;
    RecordBuilder record;
    // The exact bytes expected in the five files, quotes and line ends included, in the order
    // name, location, first call, calls, time.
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
      {"bytes a terminal acts on become blanks",
       RecordBuilder().real_name("Bad\x1b[2J\x1b[31mGuy").location("\a\b\t\v\f\x1b").last_call("03/05/24 10:10"),
       quoted("Bad [2J [31mGuy" + blanks(16)), quoted(blanks(31)), "\"\"\r\n", "0\r\n", "\"10:10\"\r\n", 0},
      {"glyph control bytes and 8-bit letters are kept",
       RecordBuilder()
           .real_name("A\x03"
                      "B\x01\x82\xE1\x10\x1F\x9A")
           .location(std::string("\x80\x9F\x20\x19", 4) + std::string(26, 'L'))
           .last_call("03/05/24 10:10"),
       quoted("A\x03"
              "B\x01\x82\xE1\x10\x1F\x9A" +
              blanks(22)),
       quoted(std::string("\x80\x9F\x20\x19", 4) + std::string(26, 'L') + " "), "\"\"\r\n", "0\r\n", "\"10:10\"\r\n",
       0},
      // Flow control, character sets, cancels, the answerback, CSI, DEL
      // and telnet's IAC: each a blank, the heart beside them kept.
      {"the link's and the terminal's other controls become blanks",
       RecordBuilder()
           .real_name("A\x13"
                      "B\x11"
                      "C\x0E"
                      "D\x0F"
                      "E\x18"
                      "F\x05"
                      "G\x9B"
                      "H")
           .location("\x03\x7F\xFF\x03")
           .first_call("\x9B\x13/05/24")
           .last_call("03/05/24 1\x18"
                      "0\xFF"
                      "0"),
       quoted("A B C D E F G H" + blanks(16)), quoted("\x03  \x03" + blanks(27)), "\"  /05/24\"\r\n", "0\r\n",
       "\"1 0 0\"\r\n", 0},
      {"time is the last five characters", RecordBuilder().first_call("3/05/24").last_call("03/05/24a10h07"),
       quoted(blanks(31)), quoted(blanks(31)), "\"3/05/24\"\r\n", "0\r\n", "\"10h07\"\r\n", 0},
      {"the bytes beside the blanked ones are kept",
       RecordBuilder()
           .real_name("\x06\a\x10\r\x19\x1A\x1B\x1C")
           .location("\x1C\x1B\x10\r\x06\a\x19\x1A\x10\n")
           .first_call("\x10\n\x06\a\x19\x1A")
           .last_call("03/05/24 \x1B\x1C\r\x10"),
       quoted("\x06 \x10 \x19  \x1C" + blanks(23)), quoted("\x1C \x10 \x06 \x19 \x10 " + blanks(21)),
       "\"\x10 \x06 \x19 \"\r\n", "0\r\n", "\"  \x1C \x10\"\r\n", 0},
      {"texts ending at a multiple of eight bytes",
       RecordBuilder()
           .real_name("ABCDEFGHIJKLMNOPQRSTUVWX")
           .location("ABCDEFGHIJKLMNOP")
           .first_call("12/31/99")
           .last_call("03/05/24 10:1"),
       quoted("ABCDEFGHIJKLMNOPQRSTUVWX" + blanks(7)), quoted("ABCDEFGHIJKLMNOP" + blanks(15)), "\"12/31/99\"\r\n",
       "0\r\n", "\" 10:1\"\r\n", 0},
      {"a stamp of nine characters", RecordBuilder().real_name("ABCDEFGH").last_call("03/05/24 "),
       quoted("ABCDEFGH" + blanks(23)), quoted(blanks(31)), "\"\"\r\n", "0\r\n", "\"5/24 \"\r\n", 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so a file that one scan failed to write cannot be mistaken
    // for the output of the case before.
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
  // With a choice that is neither R nor A, in either case, the name line holds 31 NUL bytes
  // between its quotes, not blanks. The whole text must match: "R " and "AR" choose nothing.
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
    // A string rather than the case's pointer, because comparing two const char pointers would
    // compare addresses and not the letters.
    const std::string choice = c.choice;
    // The name field not chosen holds no NUL at all: reading it would fail.
    RecordBuilder record = today_caller("");
    record.real_name("REAL NAME").alias("THE ALIAS");
    // The real name starts at byte 0 and the alias at byte 200. For a choice such as "x" both are
    // left without a NUL, and the scan must still succeed, which shows that it reads neither.
    if (choice != "R" && choice != "r") record.without_nul(0, 31);
    if (choice != "A" && choice != "a") record.without_nul(200, 31);
    write_users({record});
    EXPECT_EQ(scan().different_callers, 1);
    EXPECT_EQ(file("hgbwname.dat"), c.name_line);
  }
}

// A record counts as today's only if its last call begins with exactly the eight characters
// 03/05/24. A leading blank, a missing zero, other separators or another year each make it a
// different day, and no attempt is made to read the text as a date.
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
    // The cleared screen makes the two zeros checked below the work of this scan and not of an
    // earlier case.
    screen.clear_screen();
    const ScanResult result = scan();
    EXPECT_EQ(result.different_callers, 0);
    EXPECT_EQ(result.new_callers, 0);
    EXPECT_EQ(result.today, "03/05/24");
    // All five files are there, empty, for the caller table to read.
    for (const char* name : kScanFiles) {
      // Needed beside the comparison with an empty string, which a missing file would pass as
      // well.
      EXPECT_TRUE(exists_here(name)) << name;
      EXPECT_EQ(file(name), "") << name;
    }
    EXPECT_EQ(screen.text_at(13, 53, 3), " 0 ");
    EXPECT_EQ(screen.text_at(14, 53, 3), " 0 ");
  }
}

// The ordered listing has fifty rows, but that limit must not reach back into the scan. Callers of
// today alternate with others here, so the sixty lines also show that the order of the file is
// kept.
TEST_F(CallersScan, EveryTodayCallerIsWrittenBeyondFifty) {
  std::vector<RecordBuilder> records;
  for (int n = 1; n <= 60; ++n) {
    // Two digits for each number keep the names at nine characters, so the same 22 blanks fill
    // each of them up to 31.
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    records.push_back(today_caller("CALLER " + number));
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
    // The multiples of 33 up to 400 are 12 numbers, from 33 to 396. Of these 132, 264 and 396 are
    // multiples of 132 as well and become the 3 new callers.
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
  // Both labels are 24 characters long and fill columns 29 to 52. The number follows with a blank
  // on either side, so " 12 " takes columns 53 to 56 and " 3 " columns 53 to 55, in white.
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

TEST_F(CallersScan, TheFinalCountsAreShownAtTheEndAndPlainOutputGetsOnlyThem) {
  std::vector<RecordBuilder> records;
  // Odd numbers call today, which gives 1500 of 3000. With more records than one block holds, the
  // screen could show a count from midway if the last drawing were left out.
  for (int n = 1; n <= 3000; ++n) records.push_back(n % 2 ? today_caller("ODD") : earlier_caller("EVEN"));
  write_users(records);
  for (const std::optional<std::chrono::milliseconds> interval :
       {std::optional(std::chrono::milliseconds(50)), std::optional<std::chrono::milliseconds>()}) {
    SCOPED_TRACE(interval ? std::to_string(interval->count()) + " ms" : "only the final counts");
    screen.clear_screen();
    screen.interval = interval;
    screen.writes = 0;
    EXPECT_EQ(scan().different_callers, 1500);
    EXPECT_EQ(screen.text_at(13, 29, 30), "Different Callers Today: 1500 ");
    EXPECT_EQ(screen.text_at(14, 29, 27), "  New Callers For Today: 0 ");
    // A log, not a screen: one line of counts, not one per record.
    if (!interval) {
      // Two rows with a label and a number each make four writes, so any drawing before the final
      // one would raise this number.
      EXPECT_EQ(screen.writes, 4);
    }
  }
}

// 5000 records are five blocks; each read of one takes the time of a step.
// The counts are drawn after the first block, then after the first block at
// least an interval after the last drawing, and once more at the end.
TEST_F(CallersScan, TheCountsAreRedrawnAtMostOncePerIntervalOfSteadyTime) {
  using std::chrono::milliseconds;
  struct Case {
    std::optional<milliseconds> interval;
    milliseconds step;
    std::vector<milliseconds> shown;
  };
  // With 20 ms a block the reads end at 20, 40, 60, 80 and 100 ms. The first is drawn; 40 and 60
  // lie less than 50 ms after it, 80 is drawn, and 100 is the final drawing. With 50 ms a block
  // each read is due, and the final drawing repeats 250. Without an interval only the final one
  // remains.
  const std::vector<Case> cases{
      {milliseconds(50), milliseconds(20), {milliseconds(20), milliseconds(80), milliseconds(100)}},
      {milliseconds(50),
       milliseconds(50),
       {milliseconds(50), milliseconds(100), milliseconds(150), milliseconds(200), milliseconds(250),
        milliseconds(250)}},
      {std::nullopt, milliseconds(20), {milliseconds(100)}},
  };
  std::vector<RecordBuilder> records(5000, earlier_caller("EARLIER"));
  write_users(records);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step.count()) + " ms a block");
    // A new clock for each case starts its steady time at zero, which the expected times rely on.
    TestClock paced;
    paced.set(TestClock::at(2024, 3, 5, 15, 0));
    // Each read of the user file moves the clock by one step, so the expected times also fix the
    // number of reads: a sixth read would shift the final drawing from 100 to 120 ms.
    files.each_read = [&] { paced.advance(c.step); };
    TimedCounts counts(paced);
    scan_todays_callers(files, paced, counts, c.interval, config);
    EXPECT_EQ(counts.shown, c.shown);
  }
}

TEST_F(CallersScan, OneDateForTheWholeScanThoughTheDateTurnsDuringIt) {
  // 2000 records: callers of the 5th until record 1000, then callers of the
  // 6th, some of them new that day. The clock turns to the 6th once the
  // first read of the user file has returned, before any record is taken.
  std::vector<RecordBuilder> records;
  for (int n = 1; n <= 2000; ++n) {
    // Every tenth record is a caller of one of the two days: 100 on the 5th, of whom the 50 at
    // multiples of 20 are new, and 100 on the 6th. Taking the date again after the first read
    // would change both counts.
    if (n % 10 != 0) {
      records.push_back(earlier_caller("OTHER"));
    } else if (n <= 1000) {
      records.push_back(today_caller("ON THE FIFTH", "23:59").first_call(n % 20 == 0 ? "03/05/24" : "01/01/20"));
    } else {
      records.push_back(RecordBuilder(today_caller("ON THE SIXTH")).first_call("03/06/24").last_call("03/06/24 00:09"));
    }
  }
  write_users(records);
  clock.set(TestClock::at(2024, 3, 5, 23, 59, 59));
  files.after_first_read = [&] { clock.set(TestClock::at(2024, 3, 6, 0, 0, 1)); };

  const ScanResult result = scan();
  EXPECT_EQ(result.today, "03/05/24");
  EXPECT_EQ(result.different_callers, 100);
  EXPECT_EQ(result.new_callers, 50);
  std::string names;
  for (int n = 0; n < 100; ++n) names += quoted("ON THE FIFTH" + blanks(19));
  EXPECT_EQ(file("hgbwname.dat"), names);
  EXPECT_EQ(screen.text_at(13, 53, 5), " 100 ");
  EXPECT_EQ(screen.text_at(14, 53, 4), " 50 ");
}

TEST_F(CallersScan, WorkFilesOfAnEarlierRunAreRemovedFirst) {
  for (const char* name : kAllWorkFiles) write_here(name, "\"LEFT OVER\"\r\n");
  // The old name file ends with the byte 1A. The comparison below is with the complete file, so
  // neither the old line nor that byte may survive: the scan starts the file anew and does not
  // append to it.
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

// A user file that cannot be opened and one that holds less than a record give different messages,
// "cannot open" and "cannot read", but the same aftermath: the leftovers are removed, no new work
// file appears and no counts are drawn.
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
    // For a length of 0 this still creates the file, which keeps the empty case apart from the
    // missing one.
    if (c.present) write_here("USERS.DAT", today_caller("PIECE").bytes().substr(0, c.length));
    screen.clear_screen();
    const RunError error = testing::run_error_of([&] { scan(); });
    EXPECT_EQ(std::string(error.what()),
              std::string(c.present ? "cannot read " : "cannot open ") + "USERS.DAT: " + c.reason);
    for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;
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
  // The hook receives the real size and returns the size the scan is told. When cutting, it
  // empties the file first and still returns the size measured before, so the scan sets out to
  // read records that are gone. A claimed size of 0 means the real size is passed on.
  ClaimingFileSystem() {
    size_said = [this](std::int64_t size) {
      if (cut_once_counted) std::filesystem::resize_file("USERS.DAT", 0);
      return claimed > 0 ? claimed : size;
    };
  }
  bool cut_once_counted = false;
  std::int64_t claimed = 0;
};

TEST_F(CallersScan, AUserFileThatHoldsLessThanItClaimsIsAsEmptyAsAnEmptyOne) {
  struct Case {
    const char* what;
    // The first of these bytes of three joined records make up the file: 768 keeps all three, and
    // 255 leaves the first one a byte short although two are claimed.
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
    screen.clear_screen();
    EXPECT_STREQ(testing::run_error_of([&] {
                   scan_todays_callers(claiming, clock, run_screen, screen.redraw_interval(), config);
                 }).what(),
                 "cannot read USERS.DAT: it holds no user record");
    for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;
    EXPECT_TRUE(screen.blank());
  }
}

// The first record has to be readable before any work file is created. Once the scan is past it,
// an error no longer takes the files back, and the lines written so far stay on disk.
TEST_F(CallersScan, ABadFirstRecordLeavesNoWorkFileAndALaterOneLeavesTheCallersBeforeIt) {
  RecordBuilder bad = today_caller("NO NUL");
  bad.without_nul(47, 31);  // the location
  write_users({bad, today_caller("AFTER")});
  EXPECT_THROW(scan(), RunError);
  for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;

  write_users({today_caller("BEFORE"), bad});
  EXPECT_THROW(scan(), RunError);
  EXPECT_EQ(file("hgbwname.dat"), quoted("BEFORE" + blanks(25)));
}

TEST_F(CallersScan, FieldWithoutNulEndsTheScanAfterTheEarlierRecordsLines) {
  struct Case {
    const char* field;
    // The choice decides which name field is read, so the real name can fail only under R and the
    // alias only under A. The other three fields are read under either choice.
    const char* choice;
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
    const RunError error = testing::run_error_of([&] { scan(); });
    // Only the beginning is compared, because the rest of the message names the bytes of the
    // field, which differ from case to case.
    EXPECT_TRUE(
        std::string(error.what()).starts_with(std::string("cannot read record 4 of USERS.DAT") + std::string(": ")))
        << error.what();
    // The lines of records 1 and 3 are on disk, record 5 was never reached.
    EXPECT_EQ(file("hgbwname.dat"), quoted("ONE" + blanks(28)) + quoted("THREE" + blanks(26)));
    EXPECT_EQ(file("hgbwloca.dat"), quoted("SOMEWHERE" + blanks(22)) + quoted("SOMEWHERE" + blanks(22)));
    EXPECT_EQ(file("hgbwcalf.dat"), "\"01/01/20\"\r\n\"01/01/20\"\r\n");
    EXPECT_EQ(file("hgbwcalt.dat"), "0\r\n0\r\n");
    EXPECT_EQ(file("hgbwcall.dat"), "\"10:00\"\r\n\"11:00\"\r\n");
  }
}

// A record of zero bytes but for a location of 31 letters: the NUL just
// past the field (byte 78) is no terminator, and the run ends there.
TEST_F(CallersScan, AZeroFilledRecordWhoseLocationHasNoNulEndsTheScan) {
  std::string zeros(UserRecord::kSize, '\0');
  // The 31 letters fill bytes 47 to 77, the range the message names. The last call of this record
  // is empty, so it is no caller of today, and the scan must stop at it nevertheless.
  zeros.replace(47, 31, std::string(31, 'L'));
  write_here("USERS.DAT", today_caller("BEFORE IT").bytes() + zeros + today_caller("AFTER IT").bytes());
  const RunError error = testing::run_error_of([&] { scan(); });
  EXPECT_STREQ(error.what(), "cannot read record 2 of USERS.DAT: field without its terminating NUL (bytes 47 to 77)");
  EXPECT_EQ(file("hgbwname.dat"), quoted("BEFORE IT" + blanks(22)));
}

TEST_F(CallersScan, FieldWithoutNulFarIntoTheFileNamesItsRecord) {
  std::vector<RecordBuilder> records(1500, earlier_caller("FINE"));
  records[699] = today_caller("BEFORE IT");
  // Messages number the records from 1, so index 700 is record 701. The range in the message runs
  // from 100 to 100 + 9 - 1 = 108.
  records[700].without_nul(100, 9);  // record 701's first-call date
  write_users(records);
  const RunError error = testing::run_error_of([&] { scan(); });
  EXPECT_STREQ(error.what(),
               "cannot read record 701 of USERS.DAT: field without its terminating NUL (bytes 100 to 108)");
  EXPECT_EQ(file("hgbwname.dat"), quoted("BEFORE IT" + blanks(22)));
}

TEST_F(CallersScan, UserFilePathThatIsNoFileIsAnError) {
  ASSERT_TRUE(std::filesystem::create_directory("ADIR"));
  // An empty path, a directory and a file in a directory that does not exist. None of them may
  // leave a work file behind, so the cases can share one directory.
  for (const char* path : {"", "ADIR", "NODIR/USERS.DAT"}) {
    SCOPED_TRACE(std::string("path \"") + path + "\"");
    config.user_file_path = path;
    EXPECT_THROW(scan(), RunError);
    for (const char* name : kAllWorkFiles) EXPECT_FALSE(exists_here(name)) << name;
  }
}

// Each of the five files fails in turn, once on writing and once on being created. The error must
// name the very file and carry the system's own reason, so a failure cannot be passed over or
// blamed on another file.
TEST_F(CallersScan, WorkFileThatCannotBeWrittenIsAnError) {
  for (const char* name : kScanFiles) {
    SCOPED_TRACE(name);
    TempDir case_dir;
    write_users({today_caller("SOMEONE")});
    FaultyFileSystem faulty;
    faulty.fail_writes(name, 0, ENOSPC);
    const RunError error = testing::run_error_of(
        [&] { scan_todays_callers(faulty, clock, run_screen, screen.redraw_interval(), config); });
    EXPECT_EQ(std::string(error.what()), std::string("cannot write ") + name + ": " + std::strerror(ENOSPC));

    // This scan runs in the same directory as the failed one before it, so it also has to cope
    // with whatever that one left there.
    FaultyFileSystem locked;
    locked.fail_opens(name, EACCES);
    EXPECT_EQ(std::string(testing::run_error_of([&] {
                            scan_todays_callers(locked, clock, run_screen, screen.redraw_interval(), config);
                          }).what()),
              std::string("cannot create ") + name + ": " + std::strerror(EACCES));
  }
}

TEST_F(CallersScan, EachWorkFileIsOpenedOnceForAllItsLines) {
  std::vector<RecordBuilder> records(3000, today_caller("REGULAR", "17:45"));
  write_users(records);
  EXPECT_EQ(scan().different_callers, 3000);
  // Opening a file again for each line would give thousands here. The checks read the files
  // through read_here(), which does not go through the counting file system and so leaves the
  // numbers alone.
  for (const char* name : kScanFiles) EXPECT_EQ(files.opens[name], 1) << name;
  std::string times;
  for (int n = 0; n < 3000; ++n) times += "\"17:45\"\r\n";
  EXPECT_EQ(file("hgbwcall.dat"), times);
}

/// `records` generated records (the quirky names and places among them),
/// `share` of them calling on 03/05/24, the fixture's today.
std::string generated_users(std::size_t records, double share) {
  tools::UserFileOptions options;
  options.records = records;
  options.today_share = share;
  options.today = "03/05/24";
  options.quirks = true;
  options.seed = records;
  tools::UserFileGenerator generator(options);
  // The full size is allocated beforehand because the generator writes each record straight to its
  // place, record i at i times the record size.
  std::string bytes(records * tools::kUserRecordSize, '\0');
  for (std::uint64_t i = 0; i < records; ++i) {
    generator.next_record(reinterpret_cast<unsigned char*>(bytes.data()) + i * tools::kUserRecordSize);
  }
  return bytes;
}

/// What a scan left: its result and the five work files.
struct ScanOutcome {
  ScanResult result;
  std::vector<std::string> files;
};

ScanOutcome scan_outcome(FileSystem& files, Clock& clock, CounterDisplay& counters,
                         std::optional<std::chrono::milliseconds> redraw_interval, const Configuration& config) {
  // The scan is complete before the first file is read. The files have relative names, so they
  // must be read here, while the directory of the scan is still the current one.
  ScanOutcome outcome{scan_todays_callers(files, clock, counters, redraw_interval, config), {}};
  for (const char* name : kScanFiles) outcome.files.push_back(read_here(name));
  return outcome;
}

// Compares the returned values as well as the files, so a caller that is counted but not written,
// or written but not counted, is found too.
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

TEST_F(CallersScan, UserFileCutShortUnderTheScanEndsItAtTheLastWholeRecord) {
  // Every record near the cut calls today, so a record read past the file's
  // new end, or a piece of one, would show as a caller too many. The host
  // cuts the file once the scan's first read has returned: what that read
  // brought (the first block of records) is taken, then only what the file
  // holds.
  constexpr std::uint64_t kRecords = 5000;
  // Taken from the user file's own block size, so the expectation follows if the block size
  // changes.
  constexpr auto kFirstRead = static_cast<std::int64_t>(UserFile::kBlockRecords);
  struct Case {
    const char* what;
    std::int64_t length;
  } cases[] = {
      {"in the middle of a record", 3000 * 256 + 100},
      {"on a block's boundary", 2048 * 256},
      {"in the last block, 200 bytes of a record left", 4990 * 256 + 200},
      {"just after the first read", (kFirstRead + 8) * 256 + 50},
      {"below what had been read", 100 * 256},
      {"to nothing", 0},
  };
  for (const char* choice : {"R", "A"}) {
    config.search_text = choice;
    config.parse_choices();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", choice " + choice);
      // Whole records left after the cut: 3000 * 256 + 100 bytes leave 3000, and the 100 bytes
      // beyond them must not count as a record.
      const std::int64_t left = c.length / 256;
      std::string users = generated_users(kRecords, 0.05);
      // Marks up to eight records on each side of the cut as callers of today, held within the
      // file: a cut at 4990 marks indexes 4982 to 4997, a cut at 0 only 0 to 7.
      for (std::int64_t n = std::max<std::int64_t>(left - 8, 0); n < std::min<std::int64_t>(left + 8, kRecords); ++n) {
        // The length of 15 is given so that the closing NUL is copied along with the 14
        // characters. The replacement then covers the field from byte 109 to 123 exactly and the
        // record keeps its size.
        users.replace(static_cast<std::size_t>(n) * 256 + 109, 15, std::string("03/05/24 12:00\0", 15));
      }
      // What a scan finds in a file that holds just the records it got to read.
      ScanOutcome expected;
      {
        TempDir oracle_dir;
        // The larger of the two, because a cut below the first block comes too late for records
        // already read. With 100 records left on disk, the callers of the whole first block are
        // still expected.
        write_here("USERS.DAT", users.substr(0, static_cast<std::size_t>(std::max(left, kFirstRead)) * 256));
        expected = scan_outcome(files, clock, run_screen, screen.redraw_interval(), config);
      }
      TempDir case_dir;
      write_here("USERS.DAT", users);
      // A file system of its own for each cut: its action is used up by one scan, and the shared
      // one must stay without it, since it produces the expected outcome from an uncut file.
      WatchingFileSystem cut_files;
      cut_files.after_first_read = [&] {
        std::filesystem::resize_file("USERS.DAT", static_cast<std::uintmax_t>(c.length));
      };
      const ScanOutcome got = scan_outcome(cut_files, clock, run_screen, screen.redraw_interval(), config);
      // Keeps the comparison from passing on two empty outcomes, even when the file is cut to
      // nothing.
      EXPECT_GT(got.result.different_callers, 0);
      expect_same(got, expected);
    }
  }
}

}  // namespace
}  // namespace hgbell
