/*
 * Keeps a text screen in memory, so that what was written to it can be read back cell by cell.
 * Output goes through put(), which stores a character with the current attribute, wraps and
 * scrolls; read_line() takes scripted lines and echoes them the same way. Rows and columns count
 * from 1, so cells_ is indexed with one less.
 */
#include "support/screen_model.h"

#include <algorithm>

#include "base/run_error.h"

namespace hgbell {

ScreenModel::ScreenModel() {
  clear_screen();
  // Takes back the count made by the clear above.
  clears_ = 0;
}

void ScreenModel::clear_screen() {
  for (auto& row : cells_) row.fill(Cell{' ', colour_attribute(0, background_)});
  row_ = 1;
  column_ = 1;
  ++clears_;
}

void ScreenModel::apply_colour(int foreground, int background) {
  attribute_ = colour_attribute(foreground, background);
  background_ = background;
}

void ScreenModel::apply_cursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void ScreenModel::next_row() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // Scroll: the screen moves up one row and the bottom row is blank.
  std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
  // The rotation brought the old top row down here, so it has to be overwritten; row_ stays at the
  // bottom.
  cells_.back().fill(Cell{' ', colour_attribute(0, background_)});
}

void ScreenModel::put(char character) {
  // The wrap waits for the next character, so a line of exactly kColumns characters leaves no
  // empty row after write_line().
  if (column_ > kColumns) next_row();
  cells_[row_ - 1][column_ - 1] = Cell{character, attribute_};
  ++column_;
}

void ScreenModel::write_line(std::string_view text) {
  for (char c : text) put(c);
  next_row();
}

std::string ScreenModel::read_line() {
  if (input_.empty()) throw RunError("cannot read keyboard", "input past end of file");
  std::string line = std::move(input_.front());
  input_.pop_front();
  if (line == kBreak) {
    for (char c : std::string_view("*Break*")) put(c);
    throw BreakRequest{};
  }
  if (line == kEuro) throw UnstorableCharacter{0x20AC};
  for (char c : line) put(c);
  // Tells of this line alone. The cast matters where char is signed, as no such char reaches 0x80.
  kept_bytes_ = keeps_bytes_ &&
                std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return line;
}

void ScreenModel::pause(std::chrono::milliseconds limit) {
  pauses_.push_back(limit);
}

void ScreenModel::report_cause(const RunError& error) {
  cause_ = error.what();
}

void ScreenModel::script_input(std::vector<std::string> lines) {
  input_.assign(lines.begin(), lines.end());
}

std::string ScreenModel::row_text(int row) const {
  return text_at(row, 1, kColumns);
}

std::string ScreenModel::text_at(int row, int column, std::size_t length) const {
  std::string text;
  // Stops at the row's end, so the text may be shorter than length.
  for (int c = column; c <= kColumns && text.size() < length; ++c) text.push_back(cells_[row - 1][c - 1].character);
  return text;
}

std::uint8_t ScreenModel::attribute_at(int row, int column) const {
  return cells_[row - 1][column - 1].attribute;
}

bool ScreenModel::blank() const {
  for (const auto& row : cells_) {
    for (const Cell& cell : row) {
      if (cell.character != ' ') return false;
    }
  }
  return true;
}

}  // namespace hgbell
