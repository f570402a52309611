/*
 * Types scripted keys into a LineEditor byte by byte and replays the echo of each step on a model
 * terminal, EchoScreen. Editor and model start at the same column and never exchange anything but
 * that echo, so the text shown and the cursor place can be checked against what the editor
 * reports. The model also fails the test by itself when the echo holds something it does not
 * accept. Two further tests call the editor directly, for an Escape with nothing after it and for
 * the rows used after a break.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hgbell {
namespace {

// Keys as a terminal sends them.
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kInsert = "\x1b[2~";
const std::string kDelete = "\x1b[3~";
const std::string kBackspace = "\x7f";
const std::string kEnter = "\r";
const std::string kCtrlC = "\x03";

std::string x(std::size_t n, char c = 'x') {
  return std::string(n, c);
}

/// Plays the echo back the way a terminal does: printable bytes at the
/// cursor with the wrap after column 80 deferred to the next byte, BEL,
/// CR, and the four relative cursor moves. Anything else is a fault, and so
/// is a move made while a wrap is pending, where terminals disagree.
class EchoScreen {
 public:
  explicit EchoScreen(int column) : column_(column - 1) {}

  // Expects whole sequences: an escape sequence must not be split between two calls, since nothing
  // of it is remembered.
  void apply(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Without the cast a byte such as 0x82 could be negative, fall below 0x20 and be reported as
      // a control byte.
      unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == '\a') {
        ++beeps_;
      } else if (byte == '\r') {
        // A carriage return after a full row goes to the start of that same row, so the owed wrap
        // is dropped and row_ stays.
        column_ = 0;
        pending_ = false;
      } else if (byte == 0x1b) {
        // move() returns the index of the sequence's last byte, and the loop's own step then goes
        // past it.
        i = move(bytes, i);
      } else if (byte >= 0x20 && byte != 0x7f) {
        put(static_cast<char>(byte));
      } else {
        ADD_FAILURE() << "control byte " << int(byte) << " in the echo";
      }
    }
  }

  /// The cells from row offset 0, column `column`, as far as `length`.
  std::string text(int column, std::size_t length) const {
    // Cells that were never written read as blanks, so a caller may ask for more than the text to
    // see that nothing follows it.
    std::string text;
    for (std::size_t place = static_cast<std::size_t>(column - 1); text.size() < length; ++place) {
      text.push_back(place < cells_.size() ? cells_[place] : ' ');
    }
    return text;
  }
  /// Where the next byte goes, counted from column 1 of the first row.
  long place() const { return pending_ ? (row_ + 1) * 80L : row_ * 80L + column_; }
  int beeps() const { return beeps_; }

 private:
  void put(char c) {
    // The owed wrap is made here, before the byte is stored. From column 6, 75 characters fill
    // places 5 to 79 and leave row_ at 0; the 76th moves to row 1 and is stored at place 80.
    if (pending_) {
      ++row_;
      column_ = 0;
      pending_ = false;
    }
    std::size_t place = static_cast<std::size_t>(row_ * 80 + column_);
    // Growing with blanks also fills places that a cursor move skipped.
    if (cells_.size() <= place) cells_.resize(place + 1, ' ');
    cells_[place] = c;
    // Index 79 is column 80. The cursor stays on it and only the flag records that the row is
    // full.
    if (column_ == 79) {
      pending_ = true;
    } else {
      ++column_;
    }
  }

  // `at` is the index of the escape byte. The result is the index of the last byte taken, or the
  // length of `bytes` when the sequence has no end; either way the loop in apply() goes on
  // correctly.
  std::size_t move(const std::string& bytes, std::size_t at) {
    std::size_t i = at + 1;
    if (i >= bytes.size() || bytes[i] != '[') {
      ADD_FAILURE() << "escape without [ in the echo";
      return i;
    }
    int count = 0;
    bool digits = false;
    for (++i; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
      count = count * 10 + (bytes[i] - '0');
      digits = true;
    }
    // A sequence without a number moves one step: ESC [ D goes one column left, ESC [ 12 D twelve.
    if (!digits) count = 1;
    if (i >= bytes.size()) {
      ADD_FAILURE() << "unfinished sequence in the echo";
      return i;
    }
    if (pending_) ADD_FAILURE() << "cursor moved right after column 80 was filled";
    pending_ = false;
    switch (bytes[i]) {
      case 'A':
        row_ -= count;
        break;
      case 'B':
        row_ += count;
        break;
      case 'C':
        // Sideways moves stop at the row's edges and never change the row, so an echo that has to
        // reach another row must use A or B.
        column_ = std::min(79, column_ + count);
        break;
      case 'D':
        column_ = std::max(0, column_ - count);
        break;
      default:
        ADD_FAILURE() << "sequence ending in " << bytes[i] << " in the echo";
    }
    // Checked after each move, not just at the end, so that a detour above the first row is
    // noticed even when the cursor comes back.
    if (row_ < 0) ADD_FAILURE() << "cursor moved above the input place";
    return i;
  }

  // The rows lie one after another, 80 cells each, so place 80 is column 1 of the second row.
  std::vector<char> cells_;
  int row_ = 0;
  int column_;
  // True only while column_ is 79; a put, a carriage return or a cursor move ends it.
  bool pending_ = false;
  int beeps_ = 0;
};

// One run of keys and the state expected after it. Keys are fed until the outcome is no longer
// kEditing, so any that follow an Enter or a Ctrl-C are not read.
struct Script {
  const char* name;
  std::string keys;
  std::string text;
  std::size_t cursor;  // its place in the text, where the echo leaves the terminal cursor
  // One for each refused key or sequence: the case with nothing to delete or move over has four on
  // the empty line and two after the a.
  int beeps;
  LineEditor::Outcome outcome;
  // Cases that leave this out start at column 6, where 75 characters fill the first row.
  int column = 6;  // of the input place
};

using Outcome = LineEditor::Outcome;

TEST(LineEditor, ScriptedKeys) {
  const std::string full = x(255);
  // Some cases need a trace. A tab after 250 characters would reach 256 and is refused whole;
  // after 247 it adds one blank and fits. In "other forms of the keys" the line becomes abc, then
  // abcd; Home, Right and Delete make it acd; End, two Lefts and Backspace leave cd; e in front
  // and f at the end give ecdf. In "back onto column 80", Left and Backspace leave 74 x with the
  // cursor after the 73rd; Right passes the last one and z follows it.
  const Script scripts[] = {
      {"plain typing", "Hello, World" + kEnter, "Hello, World", 12, 0, Outcome::kDone},
      {"blanks kept", "  a b  " + kEnter, "  a b  ", 7, 0, Outcome::kDone},
      {"Enter alone", kEnter, "", 0, 0, Outcome::kDone},
      {"LF ends the line too", "ab\n", "ab", 2, 0, Outcome::kDone},
      {"inserting after Left", "abcd" + kLeft + kLeft + "XY", "abXYcd", 4, 0, Outcome::kEditing},
      {"Backspace in the middle", "abcd" + kLeft + kBackspace, "abd", 2, 0, Outcome::kEditing},
      {"Ctrl-H is Backspace too", "abcd\b\b", "ab", 2, 0, Outcome::kEditing},
      {"Delete in the middle", "abcd" + kLeft + kLeft + kDelete, "abd", 2, 0, Outcome::kEditing},
      {"Right after Home", "abcd" + kHome + kRight + "X", "aXbcd", 2, 0, Outcome::kEditing},
      {"Enter in the middle takes the whole line", "abcd" + kLeft + kLeft + kEnter, "abcd", 4, 0, Outcome::kDone},
      {"Home and End", "bc" + kHome + "a" + kEnd + "d", "abcd", 4, 0, Outcome::kEditing},
      {"Insert toggles overwrite and back", "abcd" + kHome + kInsert + "XY" + kInsert + "Z", "XYZcd", 3, 0,
       Outcome::kEditing},
      {"overwrite at the end appends", "ab" + kInsert + "cd", "abcd", 4, 0, Outcome::kEditing},
      {"other forms of the keys", "bc\x1b[1~a\x1b[4~d\x1b[7~\x1bOC\x1b[3~\x1b[8~\x1bOD\x1bOD\x7f\x1bOHe\x1bOFf", "ecdf",
       4, 0, Outcome::kEditing},
      {"nothing to delete or move over", kBackspace + kLeft + kDelete + kRight + "a" + kDelete + kRight, "a", 1, 6,
       Outcome::kEditing},
      {"the 256th character is refused", full + "y", full, 255, 1, Outcome::kEditing},
      {"a full line takes no insertion", full + kHome + "y", full, 0, 1, Outcome::kEditing},
      {"a full line takes overwriting", full + kHome + kInsert + "y", "y" + x(254), 1, 0, Outcome::kEditing},
      {"Tab at column 3", "abc\td", "abc     d", 9, 0, Outcome::kEditing},
      {"Tab at a multiple of 8", x(8) + "\t|", x(8) + x(8, ' ') + "|", 17, 0, Outcome::kEditing},
      {"Tab inserted at the start", "ab" + kHome + "\t", "        ab", 8, 0, Outcome::kEditing},
      {"Tab that would pass 255 is refused whole", x(250) + "\t", x(250), 250, 1, Outcome::kEditing},
      {"Tab that just fits", x(247) + "\t", x(247) + " ", 248, 0, Outcome::kEditing},
      {"Ctrl-C", "abc" + kCtrlC + "def", "abc", 3, 0, Outcome::kBreak},
      {"unknown sequences are taken whole and refused",
       "a\x1b[A\x1b[B\x1b[5~\x1b[15~\x1b[1;5D\x1bOP\x1bx\x1b[1;2;3;4;5;6;7;8;9D\x1b[?1$yb", "ab", 2, 9,
       Outcome::kEditing},
      {"Escape then Escape", "a\x1b\x1b[Db", "ba", 1, 1, Outcome::kEditing},
      {"Escape then Enter", "a\x1b\r", "a", 1, 1, Outcome::kDone},
      {"a sequence cut by Ctrl-C", "a\x1b[1\x03", "a", 1, 1, Outcome::kBreak},
      {"control bytes are refused",
       "a\x01\x02\x1a\x0b\x1c"
       "b",
       "ab", 2, 5, Outcome::kEditing},
      {"bytes of code page 437 are typed in", "caf\x82", "caf\x82", 4, 0, Outcome::kEditing},
      // The input place at column 6: its row holds 75 characters.
      {"filling column 80", x(75) + kEnter, x(75), 75, 0, Outcome::kDone},
      {"back from the row below", x(76) + kLeft + kLeft + "y", x(74) + "y" + x(2), 75, 0, Outcome::kEditing},
      {"back onto column 80", x(75) + kLeft + kBackspace + kRight + "z", x(73) + "xz", 75, 0, Outcome::kEditing},
      {"Home over three rows, insert", x(200) + kHome + "ab" + kEnd + "!", "ab" + x(200) + "!", 203, 0,
       Outcome::kEditing},
      {"delete at the start of a long line", x(160, 'a') + "b" + kHome + kDelete + kDelete + kEnter, x(158, 'a') + "b",
       159, 0, Outcome::kDone},
      {"Ctrl-C after column 80", x(75) + kCtrlC, x(75), 75, 0, Outcome::kBreak},
      {"input place at column 1", x(81) + kHome + "y" + kEnd, "y" + x(81), 82, 0, Outcome::kEditing, 1},
      {"input place at column 80", "ab" + kLeft + "c", "acb", 2, 0, Outcome::kEditing, 80},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    LineEditor editor(script.column);
    EchoScreen screen(script.column);
    Outcome outcome = Outcome::kEditing;
    for (char byte : script.keys) {
      LineEditor::Step step = editor.feed(static_cast<unsigned char>(byte));
      // Applied before the outcome is looked at, because the step that ends the line has an echo
      // too, such as the "*Break* " checked below.
      screen.apply(step.echo);
      outcome = step.outcome;
      if (outcome != Outcome::kEditing) break;
    }
    EXPECT_EQ(editor.text(), script.text);
    EXPECT_EQ(screen.beeps(), script.beeps);
    EXPECT_EQ(outcome, script.outcome);
    // The echo shows the line from the input place, nothing after it.
    if (outcome == Outcome::kBreak) {
      // "*Break*" follows the whole text directly. The eighth place asked for must be blank. The
      // cursor checks are skipped, as the cursor now stands after that word and not in the text.
      EXPECT_EQ(screen.text(script.column, script.text.size() + 8), script.text + "*Break* ");
      continue;
    }
    // The two extra places must be blank: a line that became shorter without its old end being
    // wiped would show there.
    EXPECT_EQ(screen.text(script.column, script.text.size() + 2), script.text + "  ");
    // The terminal cursor is at the editing cursor (after the text once
    // Enter is pressed), and the editor knows where that is.
    long expected = script.column - 1 + static_cast<long>(script.cursor);
    // With 75 characters from column 6, expected is 5 + 75 = 80, which the editor must report as
    // row offset 1, column 1. place() gives 80 both for an owed wrap and for a cursor already in
    // the next row, so either echo passes.
    EXPECT_EQ(screen.place(), expected);
    EXPECT_EQ(editor.screen_row_offset(), expected / 80);
    EXPECT_EQ(editor.screen_column(), expected % 80 + 1);
  }
}

TEST(LineEditor, EscapeAloneIsRefusedWhenNothingFollows) {
  LineEditor editor;
  EXPECT_EQ(editor.feed('a').echo, "a");
  // An Escape may be the first byte of a longer key, so nothing is echoed yet. Calling idle()
  // tells the editor that no more is coming, and only then is the Escape refused with a beep.
  EXPECT_EQ(editor.feed(0x1b).echo, "");
  EXPECT_TRUE(editor.in_sequence());
  EXPECT_EQ(editor.idle().echo, "\a");
  EXPECT_FALSE(editor.in_sequence());
  // The next key is a key again, not the end of a sequence.
  editor.feed('[');
  editor.feed('D');
  EXPECT_EQ(editor.text(), "a[D");
  EXPECT_EQ(editor.idle().echo, "") << "no sequence pending: nothing to refuse";
}

TEST(LineEditor, LowestRowCountsTheBreakAfterALongLine) {
  // 5 + 150 characters fill row 0 and end in column 75 of row 1; "*Break*"
  // runs into row 2, where the command prompt must not land.
  LineEditor editor(6);
  // Before any key no row counts as reached; 0 would already mean the row of the input place.
  EXPECT_EQ(editor.lowest_row_offset(), -1);
  for (char byte : x(150)) editor.feed(static_cast<unsigned char>(byte));
  EXPECT_EQ(editor.lowest_row_offset(), 1);
  EXPECT_EQ(editor.feed(3).outcome, Outcome::kBreak);
  // "*Break*" has seven characters: five fill columns 76 to 80 of row 1 and two go to row 2, so
  // the cursor ends in column 3 there.
  EXPECT_EQ(editor.lowest_row_offset(), 2);
  EXPECT_EQ(editor.screen_row_offset(), 2);
  EXPECT_EQ(editor.screen_column(), 3);
}

}  // namespace
}  // namespace hgbell
