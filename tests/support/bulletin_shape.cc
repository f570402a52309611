/*
 * Checks a finished MONO or ANSI bulletin byte for byte against its expected layout and reports
 * the first difference as text. inspect_bulletin works from both ends inwards: the pause line and
 * the title, the heading lines, the six closing lines, and whatever lies between has to be rows.
 * On the way it collects the row texts and the caller count, which bulletin_pair_problem then
 * compares between the two bulletins.
 */
#include "support/bulletin_shape.h"

#include <algorithm>

#include "base/product.h"

namespace hgbell::testing {

namespace {

const std::string kEsc = "\x1b";
const std::string kBox(76, '\xCD');
const std::string kTitleSuffix = " - Who Called Recently on @SYSTEMDATE@.";
// CALLS starts at offset 63 and LAST at 70, right above TODAY and CALL in the line below.
const std::string kUpperHeading = std::string(63, ' ') + "CALLS  LAST";
// The location starts at offset 31 in both MONO headings: 5 + 14 + 12 for the alias, 5 + 13 + 13
// for the name.
const std::string kMonoAlias = std::string(5, ' ') + "CALLER'S ALIAS" + std::string(12, ' ') + "CALLER'S LOCATION" +
                               std::string(11, ' ') + "NEW TODAY" + std::string(2, ' ') + "CALL";
const std::string kMonoReal = std::string(5, ' ') + "CALLER'S NAME" + std::string(13, ' ') + "CALLER'S LOCATION" +
                              std::string(11, ' ') + "NEW TODAY" + std::string(2, ' ') + "CALL";
// In ANSI the location starts one column later, at offset 32, and the gap after it is one blank
// shorter, so NEW TODAY stays at offset 59.
const std::string kAnsiAlias = std::string(5, ' ') + "CALLER'S ALIAS" + std::string(13, ' ') + "CALLER'S LOCATION" +
                               std::string(10, ' ') + "NEW TODAY" + std::string(2, ' ') + "CALL";
const std::string kAnsiReal = std::string(5, ' ') + "CALLER'S NAME" + std::string(14, ' ') + "CALLER'S LOCATION" +
                              std::string(10, ' ') + "NEW TODAY" + std::string(2, ' ') + "CALL";
const std::string kCountersPrefix = std::string(10, ' ') + "DIFFERENT CALLERS TODAY:";
const std::string kCountersSuffix = std::string(8, ' ') + "TOTAL CALLS TODAY: ";
const std::string kProduct = std::string(" HarrowgateBellwether  (v ") + kVersion + ")" + std::string(23, ' ');

/// Whether a row is listed: greater than two blanks, unsigned bytes, longer wins a tie.
bool is_listed(std::string_view text) {
  const std::string_view two_blanks = "  ";
  const std::size_t common = std::min(text.size(), two_blanks.size());
  for (std::size_t i = 0; i < common; ++i) {
    // As signed char, bytes from 0x80 up could be negative and sort below a blank.
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(two_blanks[i]);
    if (a != b) return a > b;
  }
  // Reached when all compared bytes are blanks: no text, one blank or two blanks are not listed,
  // three blanks are.
  return text.size() > two_blanks.size();
}

std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find("\r\n", start);
    // Text after the last CR LF is dropped; a CR or LF on its own stays inside its line.
    if (end == std::string_view::npos) break;
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

int count_line_ends(std::string_view bytes) {
  int count = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 2)) ++count;
  return count;
}

/// Reads " 12 " style digits; -1 when the text is not in number form.
std::int64_t number_form_value(std::string_view text) {
  // The shortest form is one digit between two blanks. " 0 " gives 0, but " 07 " gives -1 for its
  // leading zero.
  if (text.size() < 3 || text.front() != ' ' || text.back() != ' ') return -1;
  std::string_view digits = text.substr(1, text.size() - 2);
  if (digits.size() > 1 && digits[0] == '0') return -1;
  std::int64_t value = 0;
  for (char c : digits) {
    // The limit is tested before multiplying, so the value cannot overflow 64 bits however many
    // digits follow.
    if (c < '0' || c > '9' || value > 1'000'000'000'000) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool ends_with(std::string_view text, std::string_view suffix) {
  // The size test has to come first: with a shorter text the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

BulletinShape inspect_bulletin(std::string_view bytes, BulletinKind kind, std::string_view board_name,
                               std::string_view search_choice) {
  BulletinShape shape;
  const bool mono = kind == BulletinKind::kMono;
  const bool alias = search_choice == "A" || search_choice == "a";
  const bool real = search_choice == "R" || search_choice == "r";
  // With any other choice the column heading is left out and the bulletin is one line shorter.
  shape.heading = alias || real;
  shape.lines = count_line_ends(bytes);
  // Returns a copy of the shape as filled so far, so what was collected before the failure is
  // kept.
  auto fail = [&](std::string what) {
    shape.problem = std::move(what);
    return shape;
  };

  if (bytes.find('\x1a') != std::string_view::npos) return fail("holds a byte 26");
  const std::string last = mono ? "@PAUSE@\r\n" : kEsc + "[1;37m@PAUSE@\r\n";
  // The CR LF in front makes sure that the pause text is a line of its own, not the end of
  // another.
  if (!ends_with(bytes, "\r\n" + last)) return fail("does not end with its pause line");

  // A line end inside the board name must not end the title line.
  std::string name(board_name);
  std::replace(name.begin(), name.end(), '\r', ' ');
  std::replace(name.begin(), name.end(), '\n', ' ');
  const std::string title = mono ? " " + name + kTitleSuffix + "\r\n"
                                 : kEsc + "[40m" + kEsc + "[2J" + kEsc + "[1C" + kEsc + "[0;1;33m" + name + kEsc +
                                       "[1;37m" + kTitleSuffix + "\r\n";
  if (!starts_with(bytes, title)) return fail("title line differs");
  // The title is cut off here, so lines[0] is the bulletin's second line; hence the i + 2 in the
  // message below.
  std::vector<std::string> lines = split_lines(bytes.substr(title.size()));

  std::vector<std::string> head = mono ? std::vector<std::string>{kBox, kUpperHeading}
                                       : std::vector<std::string>{kEsc + "[2H" + kEsc + "[1;35m" + kBox,
                                                                  kEsc + "[3H" + kEsc + "[1;32m" + kUpperHeading};
  if (shape.heading) {
    if (mono) head.push_back(alias ? kMonoAlias : kMonoReal);
    if (!mono) head.push_back(kEsc + "[4H" + kEsc + "[1;32m" + (alias ? kAnsiAlias : kAnsiReal));
  }
  // The ANSI box stays on screen row 5 even without the column heading, so the rows start at
  // screen row 6 either way.
  head.push_back(mono ? kBox : kEsc + "[5H" + kEsc + "[1;35m" + kBox);

  const std::string ansi_box = kEsc + "[1;35m" + kBox;
  const std::string footer_start = mono ? kBox : ansi_box;
  // Box, counters, box, product, one blank, pause. The pause line was already checked at the top.
  const std::size_t tail_size = 6;
  // This guards every index below; a bulletin with exactly this many lines has no rows and is
  // accepted.
  if (lines.size() < head.size() + tail_size) return fail("too few lines");
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (lines[i] != head[i]) return fail("heading line " + std::to_string(i + 2) + " differs");
  }

  const std::size_t tail = lines.size() - tail_size;
  if (lines[tail] != footer_start) return fail("no box line after the rows");
  const std::string& counters = lines[tail + 1];
  const std::string prefix = mono ? kCountersPrefix : kEsc + "[0;32m" + kCountersPrefix + kEsc + "[1;31m";
  const std::string suffix = mono ? kCountersSuffix + "@SYSTEMCALLSTODAY@"
                                  : kEsc + "[0;32m" + kCountersSuffix + kEsc + "[1;31m@SYSTEMCALLSTODAY@";
  // The size test rules out that prefix and suffix share bytes, so the length computed below
  // cannot wrap.
  if (!starts_with(counters, prefix) || !ends_with(counters, suffix) ||
      counters.size() < prefix.size() + suffix.size()) {
    return fail("counters line differs");
  }
  shape.count = number_form_value(
      std::string_view(counters).substr(prefix.size(), counters.size() - prefix.size() - suffix.size()));
  if (shape.count < 0) return fail("counters line: count not in number form");
  if (lines[tail + 2] != footer_start) return fail("no box line after the counters");
  if (lines[tail + 3] != (mono ? kProduct : kEsc + "[0;37m" + kProduct)) return fail("product line differs");
  if (lines[tail + 4] != " ") return fail("no line of one blank before the pause");

  // Screen row 5 holds the box, so the first position allowed is 6.
  int previous_position = 5;
  for (std::size_t i = head.size(); i < tail; ++i) {
    const std::string& line = lines[i];
    std::string text;
    if (mono) {
      if (line.empty() || line[0] != ' ') return fail("row without its leading blank");
      text = line.substr(1);
    } else {
      // ESC [ k+5 H, a blank, the row colour by the parity of k, the text.
      if (!starts_with(line, kEsc + "[")) return fail("row without its position");
      const std::size_t h = line.find('H');
      // The digits start at index 2, so an H at 3 or 4 means one or two of them, few enough for
      // stoi.
      if (h == std::string::npos || h < 3 || h > 4) return fail("row position malformed");
      const std::string digits = line.substr(2, h - 2);
      if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') {
        return fail("row position malformed");
      }
      const int position = std::stoi(digits);
      // Positions must rise but may skip: 6 then 8 is accepted. The highest, 55, is row 50.
      if (position <= previous_position || position > 55) return fail("row positions out of order");
      previous_position = position;
      const int k = position - 5;
      // The colour follows the screen position, not the number of rows written: position 8 is k =
      // 3, odd, even if row 2 was left out.
      const std::string colour = kEsc + (k % 2 == 1 ? "[0;36m" : "[1;37m");
      // If the line ends at the H, the first comparison already fails, so the second substr never
      // starts past the end.
      if (line.substr(h + 1, 1) != " " || line.substr(h + 2, colour.size()) != colour) {
        return fail("row " + std::to_string(k) + " colour differs");
      }
      text = line.substr(h + 2 + colour.size());
      shape.row_numbers.push_back(k);
    }
    if (!is_listed(text)) return fail("a row that is not to be listed was written");
    shape.row_texts.push_back(std::move(text));
  }
  shape.rows = static_cast<int>(shape.row_texts.size());
  if (shape.rows > 50) return fail("more than 50 rows");
  // The 10 are the title, two boxes and the upper heading, and the six closing lines. With a
  // column heading and 12 rows, 23 are expected.
  const int expected = 10 + (shape.heading ? 1 : 0) + shape.rows;
  if (shape.lines != expected) {
    return fail(std::to_string(shape.lines) + " lines, expected 10 + h + n = " + std::to_string(expected));
  }
  return shape;
}

// Each bulletin's own problem comes first, since a failed shape may hold only part of its rows.
// Row numbers are not compared because only ANSI rows carry them. An empty result means that the
// two agree.
std::string bulletin_pair_problem(const BulletinShape& mono, const BulletinShape& ansi) {
  if (!mono.ok()) return "MONO bulletin: " + mono.problem;
  if (!ansi.ok()) return "ANSI bulletin: " + ansi.problem;
  if (mono.row_texts != ansi.row_texts) return "the two bulletins list different rows";
  if (mono.count != ansi.count) return "the two bulletins show different counts";
  return {};
}

}  // namespace hgbell::testing
