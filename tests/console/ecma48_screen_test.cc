/*
 * Feeds byte strings to Ecma48Screen and checks what reaches a small recording surface: characters
 * with their attributes, the cursor, beeps, scrolls and clears. The screen is built on a Cells
 * object and calls back into it during draw(), so the tests read the surface straight after each
 * draw. Sequence, colour and cursor state carry over from one draw() to the next. The last test
 * joins two parts: keys go to a LineEditor, its echo goes to the screen, and the cells must agree
 * with the editor's own text and cursor.
 */
#include "console/ecma48_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"

namespace hgbell {
namespace {

/// A surface of cells, as the Windows console's screen buffer is one; it
/// refuses a put that does not fit its row, as the console would wrap it.
class Cells : public Ecma48Screen::Surface {
 public:
  // The tests write row 5 as a plain number in places and count scrolls from it, so another value
  // here changes their results.
  static constexpr int kRows = 5;

  Cells() {
    // The cells have no initial values of their own, so clear() fills them. It also counts itself,
    // and the count goes back to 0 so that a test sees only later clears.
    clear(colour_attribute(7, 0));
    clears_ = 0;
  }

  // Rows and columns count from 1 here and from 0 in cells_. A failed ASSERT returns from put() at
  // once, so a put outside the surface writes nothing. Six characters at column 75 just fit, since
  // 74 + 6 is 80; seven would fail.
  void put(int row, int column, std::string_view characters, std::uint8_t attribute) override {
    ASSERT_GE(row, 1);
    ASSERT_LE(row, kRows);
    ASSERT_GE(column, 1);
    ASSERT_LE(column - 1 + static_cast<int>(characters.size()), Console::kColumns) << "a put past the row's end";
    for (std::size_t i = 0; i < characters.size(); ++i) {
      cells_[row - 1][column - 1 + i] = {characters[i], attribute};
    }
  }
  void clear(std::uint8_t attribute) override {
    for (auto& row : cells_) row.fill({' ', attribute});
    ++clears_;
  }
  void scroll_up(std::uint8_t attribute) override {
    // Top row first: each row is copied up before it is overwritten. The other direction would
    // spread the last row over the whole surface.
    for (int row = 1; row < kRows; ++row) cells_[row - 1] = cells_[row];
    cells_[kRows - 1].fill({' ', attribute});
    ++scrolls_;
  }
  void place_cursor(int row, int column, bool visible) override {
    cursor_row_ = row;
    cursor_column_ = column;
    cursor_visible_ = visible;
  }
  void beep() override { ++beeps_; }

  // Gives all 80 characters, trailing blanks included, which is why expected rows go through
  // padded().
  std::string row(int row) const {
    std::string text;
    for (const Cell& cell : cells_[row - 1]) text.push_back(cell.character);
    return text;
  }
  std::uint8_t attribute(int row, int column) const { return cells_[row - 1][column - 1].attribute; }

  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  int beeps_ = 0;
  int scrolls_ = 0;
  int clears_ = 0;

 private:
  struct Cell {
    char character;
    std::uint8_t attribute;
  };
  std::array<std::array<Cell, Console::kColumns>, kRows> cells_;
};

std::string padded(std::string text) {
  // This also cuts: an expected text over 80 characters would lose its end without a failure.
  text.resize(Console::kColumns, ' ');
  return text;
}

TEST(Ecma48Screen, PlacesTextInColoursAndClears) {
  Cells cells;
  Ecma48Screen screen(cells, Cells::kRows, Console::kColumns);
  // The colour has to be set before the clear for the blank cells to take it: 93 becomes
  // foreground 14 and 44 background 1.
  screen.draw("\x1b[?25l\x1b[0;93;44m\x1b[2J\x1b[H");
  EXPECT_EQ(cells.clears_, 1);
  EXPECT_EQ(cells.attribute(5, 80), colour_attribute(14, 1)) << "the clear takes the current colour";
  // The first nine characters fill columns 5 to 13, so "blinking" starts at column 14 and its
  // eight letters leave the cursor at 22.
  screen.draw("\x1b[3;5H\xcd\xcd Board \x1b[0;5;31;40mblinking");
  EXPECT_EQ(cells.row(3), padded("    \xcd\xcd Board blinking"));
  EXPECT_EQ(cells.attribute(3, 5), colour_attribute(14, 1));
  EXPECT_EQ(cells.attribute(3, 14), colour_attribute(palette::blinking(4), 0));
  EXPECT_EQ(cells.cursor_row_, 3);
  EXPECT_EQ(cells.cursor_column_, 22);
  // Still hidden by the ?25l of the first draw; text and colour changes do not bring the cursor
  // back.
  EXPECT_FALSE(cells.cursor_visible_);
  screen.draw("\x1b[?25h\a");
  EXPECT_TRUE(cells.cursor_visible_);
  EXPECT_EQ(cells.beeps_, 1);
}

// The sequences number red 1 and blue 4, the PC attribute the other way round, so 31 gives 4 and
// 44 gives 1. Bold or a number in the 90s adds 8 to the foreground and blinking adds 16: 5;97
// gives 7 + 8 + 16 = 31.
TEST(Ecma48Screen, ColourParametersGiveThePcAttribute) {
  struct Case {
    const char* parameters;
    int foreground;
    int background;
  } cases[] = {
      // After bold red on brown: what is not set again stays.
      {"0", 7, 0},
      {"", 7, 0},
      {"0;31;40", 4, 0},
      {"0;34;41", 1, 4},
      {"0;33;46", 6, 3},
      {"0;93;44", 14, 1},
      {"0;90;40", 8, 0},
      {"1;33", 14, 6},
      {"1;33;22", 6, 6},
      {"0;5;97;45", 31, 5},
      {"0;5;97;45;25", 15, 5},
      {"32;42;39;49", 15, 0},
      {"0;1;35", 13, 0},
      {"0;36;1;0;32", 2, 0},
  };
  for (const Case& c : cases) {
    Cells cells;
    Ecma48Screen screen(cells, Cells::kRows, Console::kColumns);
    // The X is needed because a colour change alone alters no cell. The first sequence leaves bold
    // on, so "32;42;39;49" gives 15: 39 returns to 7 and the bold that was not reset adds 8.
    screen.draw(std::string("\x1b[1;31;43m\x1b[") + c.parameters + "mX");
    EXPECT_EQ(cells.attribute(1, 1), colour_attribute(c.foreground, c.background)) << c.parameters;
  }
}

TEST(Ecma48Screen, WrapsOnlyWhenTheNextCharacterComes) {
  Cells cells;
  Ecma48Screen screen(cells, Cells::kRows, Console::kColumns);
  // Columns 75 to 80 take the six characters. The wrap is now owed but not made, so the checks
  // find the cursor still in row 2.
  screen.draw("\x1b[2;75H" + std::string(6, 'a'));
  EXPECT_EQ(cells.cursor_row_, 2);
  EXPECT_EQ(cells.cursor_column_, 80) << "the cursor stays on the last cell";
  screen.draw("\r");
  EXPECT_EQ(cells.cursor_row_, 2) << "a carriage return after a full row stays on that row";
  EXPECT_EQ(cells.cursor_column_, 1);
  // An explicit move drops the owed wrap: b replaces the last a in column 80, and only c goes on
  // to row 3.
  screen.draw("\x1b[2;80Hbc");
  EXPECT_EQ(cells.row(2), padded(std::string(74, ' ') + std::string(5, 'a') + "b"));
  EXPECT_EQ(cells.row(3), padded("c"));
  // 170 characters from column 1 of the last row: the screen scrolls twice.
  screen.draw("\x1b[5;1H" + std::string(80, 'x') + std::string(80, 'y') + "zzzzzzzzzz");
  // The x fill row 5 without scrolling. The first y scrolls once and the first z again, which
  // carries the x to row 3 and the y to row 4.
  EXPECT_EQ(cells.scrolls_, 2);
  EXPECT_EQ(cells.row(3), padded(std::string(80, 'x')));
  EXPECT_EQ(cells.row(4), padded(std::string(80, 'y')));
  EXPECT_EQ(cells.row(5), padded("zzzzzzzzzz"));
  screen.draw("\r\n");
  EXPECT_EQ(cells.scrolls_, 3) << "a line feed on the last row scrolls";
  EXPECT_EQ(cells.cursor_row_, 5);
}

TEST(Ecma48Screen, TakesSequencesSplitBetweenWritesAndPassesOverOthers) {
  Cells cells;
  Ecma48Screen screen(cells, Cells::kRows, Console::kColumns);
  // The screen must remember a half-read sequence between calls, even inside its numbers. Here a
  // lands in column 10 and b in 11; 2D goes back from 12 to 10, where c replaces a.
  for (const std::string piece : {"\x1b", "[", "4;", "10", "H", "ab\x1b[", "2D", "c"}) screen.draw(piece);
  EXPECT_EQ(cells.row(4), padded(std::string(9, ' ') + "cb"));
  // Sequences this screen does not take leave no trace: an erase of the
  // line, a mode, a private mode, a character set, a control byte.
  screen.draw("\x1b[4;1H\x1b[K\x1b[4h\x1b[?1049h\x1b(B\x01\x1b[99;99;99;99;99;99;99;99;99;99;99;99;99;99;99zd");
  // The d in column 1 shows that the cursor did not move and that no byte of the passed-over
  // sequences was printed; the cb shows that nothing was erased.
  EXPECT_EQ(cells.row(4), padded(std::string("d") + std::string(8, ' ') + "cb"));
  // Places are kept on the screen: far moves stop at its edges.
  screen.draw("\x1b[99;99H");
  EXPECT_EQ(cells.cursor_row_, Cells::kRows);
  EXPECT_EQ(cells.cursor_column_, Console::kColumns);
  // The two long moves stop at row 1, column 1. A missing count and a count of 0 both mean one
  // step, so the cursor ends at 2, 2.
  screen.draw("\x1b[200D\x1b[200A\x1b[B\x1b[0C");
  EXPECT_EQ(cells.cursor_row_, 2);
  EXPECT_EQ(cells.cursor_column_, 2);
}

// The line editor's echo, drawn on the cells, leaves the typed text where
// the editor says it is and the cursor where the editor says it stands.
TEST(Ecma48Screen, DrawsTheLineEditorsEchoAsATerminalDoes) {
  const std::string left = "\x1b[D", home = "\x1b[H", end = "\x1b[F", insert = "\x1b[2~", del = "\x1b[3~";
  struct Case {
    const char* name;
    int column;
    std::vector<std::string> keys;
  } cases[] = {
      {"typed and corrected",
       6,
       {"Harrowgte BBSx", "\x7f", home, "\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C", "a", end}},
      {"two rows, edited at the start", 6, {std::string(80, 'a'), home, "Z", end, "!"}},
      {"full up to column 80, then left", 8, {std::string(73, 'p'), left, "Q"}},
      {"overwrite and delete", 1, {"Doe, Jxhn", left + left + left, insert, "o", insert, home, del, "D"}},
      {"a tab and backspaces over a row end", 75, {"abc\t", "defgh", "\x7f\x7f\x7f\x7f\x7f\x7f\x7f"}},
      {"255 characters and more", 8, {std::string(260, 'b'), home, del, del}},
  };
  for (const Case& c : cases) {
    Cells cells;
    Ecma48Screen screen(cells, Cells::kRows, Console::kColumns);
    screen.draw("\x1b[1;" + std::to_string(c.column) + "H");
    // The editor must start at the column where the screen's cursor was just put, as it works out
    // its wraps and moves from that column.
    LineEditor editor(c.column);
    for (const std::string& key : c.keys) {
      for (char byte : key) screen.draw(editor.feed(static_cast<unsigned char>(byte)).echo);
    }
    // The rows are joined without separators, so a text that wraps is one unbroken run. The
    // longest case, 255 characters from column 8, ends in row 4; nothing scrolls and row 1 remains
    // the row of the input.
    std::string shown;
    for (int row = 1; row <= Cells::kRows; ++row) shown += cells.row(row);
    const std::string expected = std::string(static_cast<std::size_t>(c.column - 1), ' ') + editor.text();
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << c.name;
    EXPECT_EQ(shown.find_first_not_of(' ', expected.size()), std::string::npos) << c.name << ": left over";
    EXPECT_EQ(cells.cursor_row_, 1 + editor.screen_row_offset()) << c.name;
    // For the 82 characters typed from column 6, 5 + 82 = 87 cells lie before the cursor: row
    // offset 1, column 8.
    EXPECT_EQ(cells.cursor_column_, editor.screen_column()) << c.name;
  }
}

}  // namespace
}  // namespace hgbell
