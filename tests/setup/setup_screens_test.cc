#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "config/configuration.h"
#include "ending/system_clock.h"
#include "setup/setup_interview.h"
#include "support/run_error_of.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

struct ScreenLine {
  int row;
  int column;
  int colour;
  std::string text;
};

/// The row holds `text` from `column` in `colour`, and nothing else: the
/// cells around it are untouched since the clear (black on black).
void expect_row(const ScreenModel& screen, const ScreenLine& line) {
  SCOPED_TRACE("row " + std::to_string(line.row));
  std::string expected = blanks(static_cast<std::size_t>(line.column - 1)) + line.text;
  ASSERT_LE(expected.size(), 80u);
  expected += blanks(80 - expected.size());
  EXPECT_EQ(screen.row_text(line.row), expected);
  int last = line.column + static_cast<int>(line.text.size()) - 1;
  for (int column = 1; column <= 80; ++column) {
    bool written = column >= line.column && column <= last;
    EXPECT_EQ(screen.attribute_at(line.row, column), written ? colour_attribute(line.colour, 0) : 0)
        << "column " << column;
  }
}

/// Every row of the screen: the given lines, the rest blank and untouched.
void expect_screen(const ScreenModel& screen, const std::vector<ScreenLine>& lines) {
  for (int row = 1; row <= 25; ++row) {
    bool listed = false;
    for (const ScreenLine& line : lines) {
      if (line.row == row) {
        expect_row(screen, line);
        listed = true;
      }
    }
    if (!listed) expect_row(screen, {row, 1, 0, ""});
  }
}

const ScreenLine kHeader = {2, 6, 11, "Enter required data when prompted below to create your HGBELL.CFG file."};

struct QuestionScreen {
  int number;
  std::vector<ScreenLine> lines;  // below the header and the question number
  int input_row;
  int input_column;
};

const std::vector<QuestionScreen>& question_screens() {
  static const std::vector<QuestionScreen> screens = {
      {1, {{6, 1, 14, blanks(22) + "Enter the name of your Bulletin Board."}}, 7, 6},
      {2, {{6, 1, 14, blanks(13) + "Enter the REAL NAME of the SysOp of the Bulletin Board." + blanks(3)}}, 7, 6},
      {3,
       {{6, 1, 14, blanks(16) + "Enter the ALIAS of the SysOp of the Bulletin Board." + blanks(4)},
        {7, 1, 11, blanks(10) + "Note:  If no alias is used, enter the name of the SysOp here."}},
       8,
       6},
      {4,
       {{6, 1, 14, blanks(11) + "Enter the REAL NAME of the Co-SysOp of the Bulletin Board." + blanks(2)},
        {7, 1, 11, blanks(17) + "Note:  If no Co-SysOp, enter the SysOp's name." + blanks(8)}},
       8,
       6},
      {5,
       {{6, 1, 14, blanks(14) + "Enter the ALIAS of the Co-SysOp of the Bulletin Board." + blanks(3)},
        {7, 1, 11, blanks(11) + "Note:  If no alias is used, enter the name of Co-SysOp here."},
        {8, 1, 11, blanks(18) + "If no Co-SysOp, enter the name of the SysOp here." + blanks(4)}},
       9,
       6},
      {6, {{6, 1, 14, blanks(7) + "Enter the path to USERS.DAT file.   (EX: C:\\TRIBBS\\MWORK\\USERS.DAT)"}}, 7, 8},
      {7, {{6, 1, 14, blanks(6) + "Enter the path to MONO bulletin.  (EX: C:\\TRIBBS\\DISPLAY\\BULLET8.BBS)"}}, 7, 8},
      {8, {{6, 1, 14, blanks(6) + "Enter the path to ANSI bulletin.  (EX: C:\\TRIBBS\\DISPLAY\\BULLET8.ANS)"}}, 7, 8},
      {9,
       {{6, 4, 14, "Enter a R (Upper or Lower case) for HgBell to search new users' REAL name."},
        {7, 3, 14, "Enter an A (Upper or Lower case) for HgBell to search new users' ALIAS name."}},
       8,
       8},
      {10,
       {{6, 5, 14, "Enter a Y (Upper or Lower case) to include SysOp & Co-SysOp in Bulletins"},
        {7, 2, 14, "Enter an N (Upper or Lower case) to NOT include SysOp & Co-SysOp in Bulletins."},
        {9, 5, 11, "Note:  To include Co-SysOp, but NOT include SysOp in Bulletins, you have"},
        {10, 5, 11, blanks(7) + "to enter the SysOp's name as the Co-SysOp's name for Question #4."}},
       11,
       9},
  };
  return screens;
}

std::vector<std::string> answers_then(std::size_t count, std::vector<std::string> more) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i <= count; ++i) lines.push_back("answer " + std::to_string(i));
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// Ctrl-C at the input place of each question leaves that screen to look at:
// "*Break*" shows where the input was read and in which colour.
TEST(SetupScreens, EachQuestionScreenLineByLine) {
  for (const QuestionScreen& question : question_screens()) {
    SCOPED_TRACE("question " + std::to_string(question.number));
    testing::TempDir dir;
    ScreenModel screen;
    screen.script_input(answers_then(static_cast<std::size_t>(question.number - 1), {ScreenModel::kBreak}));
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);

    std::vector<ScreenLine> lines = question.lines;
    lines.push_back(kHeader);
    lines.push_back({4, 1, 12,
                     question.number < 10 ? blanks(33) + "Question " + std::to_string(question.number) + " of 10"
                                          : blanks(32) + "Question 10 of 10"});
    lines.push_back({question.input_row, question.input_column, 15, "*Break*"});
    expect_screen(screen, lines);
    // The first screen is drawn on the one start-up cleared; each answer
    // clears it for the next.
    EXPECT_EQ(screen.clear_count(), question.number - 1);
    EXPECT_FALSE(dir.exists("hgbell.cfg")) << "nothing is written before the tenth answer";
  }
}

TEST(SetupScreens, ClosingLinesAfterTheTenthAnswer) {
  testing::TempDir dir;
  dir.write_file("USERS.DAT", "");
  ScreenModel screen;
  // Answers with nothing to warn of.
  screen.script_input({"Board", "Sid", "S", "Cora", "C", "USERS.DAT", "RECENT.BBS", "RECENT.ANS", "R", "Y"});
  run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
  expect_screen(screen, {{12, 25, 10, "A HGBELL.CFG file has been created."},
                         {14, 7, 11, "If HgBell does not run properly, check the HGBELL.CFG file for errors."}});
  EXPECT_TRUE(dir.exists("hgbell.cfg"));
}

const std::string kNote = "Double quotes (\") cannot be stored in HGBELL.CFG; answer without them.";

TEST(SetupScreens, AnAnswerWithADoubleQuoteIsAskedForAgain) {
  // Refused at question 3: the same screen again, with the note in light
  // red under the room a long answer takes, and without the refused text.
  {
    testing::TempDir dir;
    ScreenModel screen;
    screen.script_input(answers_then(2, {"Jo \"Sparky\" Doe", ScreenModel::kBreak}));
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    std::vector<ScreenLine> lines = question_screens()[2].lines;
    lines.push_back(kHeader);
    lines.push_back({4, 1, 12, blanks(33) + "Question 3 of 10"});
    lines.push_back({8, 6, 15, "*Break*"});
    lines.push_back({13, 6, 12, kNote});
    expect_screen(screen, lines);
    EXPECT_FALSE(dir.exists("hgbell.cfg"));
  }
  // At question 10 the note still fits its row.
  {
    testing::TempDir dir;
    ScreenModel screen;
    screen.script_input(answers_then(9, {"\"", ScreenModel::kBreak}));
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    expect_row(screen, {16, 9, 12, kNote});
    EXPECT_EQ(screen.text_at(4, 33, 17), "Question 10 of 10");
  }
  // Refused twice, then taken: the file holds the answer finally given, and
  // the note is gone once a question is answered.
  {
    testing::TempDir dir;
    ScreenModel screen;
    screen.script_input({"Board", "Jo \"Sparky\" Doe", "\"", "Jo Doe", "JD", ScreenModel::kBreak});
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    EXPECT_EQ(screen.text_at(4, 34, 16), "Question 4 of 10");
    EXPECT_EQ(screen.row_text(13), blanks(80));
    EXPECT_EQ(screen.discard_count(), 2) << "each refusal drops what was typed ahead";

    screen.script_input(
        {"Board", "Jo \"Sparky\" Doe", "\"", "Jo Doe", "JD", "Ann", "AC", "U.DAT", "b.bbs", "b.ans", "A", "N"});
    run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
    EXPECT_EQ(dir.read_file("hgbell.cfg"),
              "\"Board\"\r\n\"Jo Doe\"\r\n\"JD\"\r\n\"Ann\"\r\n\"AC\"\r\n\"U.DAT\"\r\n\"b.bbs\"\r\n\"b.ans\"\r\n"
              "\"A\"\r\n\"N\"\r\n");
  }
}

// At a keyboard an answer that keeps bytes as they came is warned of on the
// next question's screen, in light red below the note's rows, and that
// warning is gone from the one after; from a file it waits for the end.
TEST(SetupScreens, BytesKeptAsTheyCameAreSaidBeforeTheNextQuestion) {
  const std::string warning_start = "Answer 2 keeps bytes that could not be read as characters, as they came:";
  {
    testing::TempDir dir;
    ScreenModel screen;
    screen.set_keeps_bytes(true);
    screen.script_input({"Board", "Andr\xE9", ScreenModel::kBreak});
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    EXPECT_EQ(screen.text_at(4, 34, 16), "Question 3 of 10");
    EXPECT_EQ(screen.text_at(19, 1, warning_start.size()), warning_start);
    EXPECT_EQ(screen.attribute_at(19, 1), colour_attribute(12, 0));
    EXPECT_NE(screen.row_text(20).find("(Andr<U+0398>)"), std::string::npos) << screen.row_text(20);

    screen.script_input({"Board", "Andr\xE9", "Ann", ScreenModel::kBreak});
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    EXPECT_EQ(screen.text_at(4, 34, 16), "Question 4 of 10");
    EXPECT_EQ(screen.row_text(19), blanks(80));
  }
  {
    testing::TempDir dir;
    ScreenModel screen;
    screen.set_keeps_bytes(true);
    screen.set_can_retype(false);
    screen.script_input({"Board", "Andr\xE9", ScreenModel::kBreak});
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    EXPECT_EQ(screen.row_text(19), blanks(80)) << "from a file";
  }
}

TEST(SetupScreens, ADoubleQuoteFromRedirectedInputEndsTheSetup) {
  testing::TempDir dir;
  dir.write_file("hgbell.cfg", "\"old\"\r\n");
  ScreenModel screen;
  screen.set_can_retype(false);
  screen.script_input(answers_then(4, {"a\"b", "answer 5", "6", "7", "8", "9", "10"}));
  const RunError error = testing::run_error_of(
      [&] { run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser); });
  EXPECT_STREQ(error.what(), "cannot store answer 5 in hgbell.cfg: it holds a double quote");
  EXPECT_EQ(dir.read_file("hgbell.cfg"), "\"old\"\r\n");
}

TEST(SetupScreens, BytesThatCannotBeReadBackAreRefusedAsADoubleQuoteIs) {
  // Each would be read back otherwise than typed: a CR or an LF ends the
  // line, a byte 26 the file, and NULs are dropped.
  const struct {
    std::string answer;
    const char* part;
  } refused[] = {{std::string("Bo\0ard", 6), "a NUL (byte 0)"},
                 {"Bo\rard", "a CR (byte 13)"},
                 {"Bo\nard", "an LF (byte 10)"},
                 {"Bo\x1a"
                  "ard",
                  "a Ctrl-Z (byte 26)"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.part);
    // From a file: an error naming the answer, nothing written.
    {
      testing::TempDir dir;
      ScreenModel screen;
      screen.set_can_retype(false);
      screen.script_input(answers_then(0, {c.answer, "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
      EXPECT_EQ(testing::run_error_of([&] {
                  run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
                }).what(),
                std::string("cannot store answer 1 in hgbell.cfg: it holds ") + c.part);
      EXPECT_FALSE(dir.exists("hgbell.cfg"));
    }
    // At the keyboard: the question again, with the note.
    {
      testing::TempDir dir;
      ScreenModel screen;
      screen.script_input({c.answer, ScreenModel::kBreak});
      EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
      EXPECT_EQ(screen.text_at(4, 34, 16), "Question 1 of 10");
      expect_row(screen, {12, 6, 12, "NUL, CR, LF and Ctrl-Z cannot be stored in HGBELL.CFG; leave them out."});
    }
  }
}

// What callers' terminals act on is refused in an answer they are shown, as
// the scan blanks it in a caller's record; the control bytes they show as
// pictures (3, the heart) are stored as typed. The paths are no caller's.
TEST(SetupScreens, BytesCallersTerminalsActOnAreRefusedThoseTheyShowAreKept) {
  const struct {
    std::string answer;
    const char* refused;  // nullptr: stored as typed
  } cases[] = {
      {"C\x03o", nullptr},
      {"\x01\x02\x10\x1F\x9A\xE1", nullptr},
      {"Bad\x1b[2J", "byte 27 (ESC)"},
      {"Go\x13", "byte 19 (XOFF)"},
      {"Go\x11", "byte 17 (XON)"},
      {"\x0Eqqq", "byte 14 (SO)"},
      {"\x0F", "byte 15 (SI)"},
      {"x\x18", "byte 24 (CAN)"},
      {"x\x05", "byte 5 (ENQ)"},
      {"\x9B"
       "31m",
       "byte 155 (CSI)"},
      {"x\xFF", "byte 255 (IAC)"},
      {"x\x7F", "byte 127 (DEL)"},
      {"ding\a", "byte 7 (BEL)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // From a file: stored, or an error naming the answer and the byte.
    {
      testing::TempDir dir;
      ScreenModel screen;
      screen.set_can_retype(false);
      screen.script_input({"1", c.answer, "3", "4", "5", "6", "7", "8", "9", "10"});
      if (c.refused == nullptr) {
        run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
        EXPECT_EQ(read_configuration(system_file_system()).sysop_name, c.answer);
      } else {
        EXPECT_EQ(testing::run_error_of([&] {
                    run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
                  }).what(),
                  std::string("cannot store answer 2 in hgbell.cfg: it holds ") + c.refused +
                      ", which callers' terminals act on");
        EXPECT_FALSE(dir.exists("hgbell.cfg"));
      }
    }
    if (c.refused == nullptr) continue;
    // At the keyboard: the question again, with the note.
    testing::TempDir dir;
    ScreenModel screen;
    screen.script_input({"1", c.answer, ScreenModel::kBreak});
    EXPECT_THROW(run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser), BreakRequest);
    EXPECT_EQ(screen.text_at(4, 34, 16), "Question 2 of 10");
    std::string note = std::string(c.refused) + " acts as a control on callers' terminals; leave it out.";
    note[0] = 'B';
    expect_row(screen, {12, 6, 12, note});
  }
  // A path may hold them: it is this machine's name of a file.
  testing::TempDir dir;
  ScreenModel screen;
  screen.set_can_retype(false);
  screen.script_input({"1", "2", "3", "4", "5", "U\x1b.DAT", "7", "8", "9", "10"});
  run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
  EXPECT_EQ(read_configuration(system_file_system()).user_file_path, "U\x1b.DAT");
}

// A keyboard refuses such a character as it is typed (the terminal's
// tests); from a file it ends the setup, saying why, with nothing written.
TEST(SetupScreens, ACharacterNoAnswerCanHoldFromAFileEndsTheSetup) {
  testing::TempDir dir;
  ScreenModel screen;
  screen.set_can_retype(false);
  screen.script_input(answers_then(1, {ScreenModel::kEuro, "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_STREQ(testing::run_error_of([&] {
                 run_setup_interview(screen, system_file_system(), system_clock(), Acting::kAsUser);
               }).what(),
               "cannot store answer 2 in hgbell.cfg: it holds U+20AC, which code page 437 lacks");
  EXPECT_FALSE(dir.exists("hgbell.cfg"));
}

}  // namespace
}  // namespace hgbell
