#include "listing/listing_order.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "base/fixed_width.h"
#include "board/work_files.h"
#include "files/item_reader.h"
#include "files/line_writer.h"
#include "files/output_file.h"

namespace hgbell {

namespace {

std::string_view trim_blanks(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return trim_trailing_blanks(text.substr(begin));
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

/// The number a text begins with: an optional sign, digits with an optional
/// decimal point, and an optional exponent (E or D); 0 when it begins with
/// none.
double leading_number(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::string number;
  bool digits = false;
  while (at < text.size() && is_digit(text[at])) number += text[at++], digits = true;
  if (at < text.size() && text[at] == '.') {
    number += text[at++];
    while (at < text.size() && is_digit(text[at])) number += text[at++], digits = true;
  }
  if (!digits) return 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::size_t exponent = at + 1;
    std::string sign;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) sign = text[exponent++];
    if (exponent < text.size() && is_digit(text[exponent])) {
      number += 'e';
      number += sign;
      while (exponent < text.size() && is_digit(text[exponent])) number += text[exponent++];
    }
  }
  // strtod, not from_chars: a double's from_chars brings in the maths
  // library for its rounding mode, one more library to load at every start.
  // The program keeps the "C" locale, whose decimal point is '.'. With four
  // characters at most (see order_key) nothing lies out of a double's range.
  const double value = std::strtod(number.c_str(), nullptr);
  return negative ? -value : value;
}

/// The nearest whole number, a value halfway going to the even neighbour,
/// held within the 32-bit range.
std::int32_t round_to_key(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  // Odd: half of it is not whole (exact for a whole double; fmod would
  // need the maths library).
  if (fraction > 0.5 || (fraction == 0.5 && std::floor(whole / 2) != whole / 2)) whole += 1;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (whole < kLowest) return std::numeric_limits<std::int32_t>::min();
  if (whole > kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(whole);
}

struct Entry {
  std::int32_t key;
  std::string line;
};

/// Counts the lines of the listing file, then reads them into the store.
std::vector<Entry> load_listing(FileSystem& files) {
  std::size_t count = 0;
  {
    ItemReader reader(files, work_files::kListing, {}, ItemReader::Links::kRefuse);
    while (!reader.at_end()) {
      reader.read_whole_line();
      ++count;
    }
  }
  std::vector<Entry> store;
  store.reserve(count);
  ItemReader reader(files, work_files::kListing, {}, ItemReader::Links::kRefuse);
  for (std::size_t i = 0; i < count; ++i) {
    std::string line(trim_trailing_blanks(reader.read_whole_line()));
    const std::int32_t key = order_key(line);
    store.push_back({key, std::move(line)});
  }
  return store;
}

/// Selection of the largest remaining key, exchanged into place. A key equal
/// to the best so far does not replace it, so ties come out in the order
/// these exchanges leave them.
void order_by_key(std::vector<Entry>& store) {
  for (std::size_t a = 0; a < store.size(); ++a) {
    std::size_t best = a;
    for (std::size_t b = a + 1; b < store.size(); ++b) {
      if (store[best].key < store[b].key) best = b;
    }
    if (best != a) std::swap(store[a], store[best]);
  }
}

}  // namespace

std::int32_t order_key(std::string_view trimmed_line) {
  const std::string_view time = trimmed_line.substr(trimmed_line.size() > 5 ? trimmed_line.size() - 5 : 0);
  const std::string_view hours = time.substr(0, 2);
  const std::string_view minutes = time.substr(time.size() > 2 ? time.size() - 2 : 0);
  std::string joined(trim_blanks(hours));
  joined += trim_blanks(minutes);
  return round_to_key(leading_number(joined));
}

OrderedListing order_listing(FileSystem& files) {
  std::vector<Entry> store = load_listing(files);
  order_by_key(store);

  OutputFile out(files, work_files::kSorted);
  LineWriter lines(out);
  for (const Entry& entry : store) {
    lines.piece(entry.line);
    lines.end_line();
  }
  out.close();

  OrderedListing listing;
  ItemReader reader(files, work_files::kSorted, {}, ItemReader::Links::kRefuse);
  for (std::string& row : listing) {
    if (!reader.at_end()) row = reader.read_whole_line();
  }
  return listing;
}

}  // namespace hgbell
