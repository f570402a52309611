#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hgbell::testing {

enum class BulletinKind { kMono, kAnsi };

/// What a bulletin file turned out to hold. `problem` is empty when every
/// line has its place and its exact bytes; otherwise it says what is wrong.
struct BulletinShape {
  std::string problem;
  int lines = 0;                       // CR LF line ends in the file
  bool heading = false;                // a column-heading line is present
  int rows = 0;                        // caller rows written
  std::int64_t count = -1;             // the different-callers count on the counters line
  std::vector<std::string> row_texts;  // each row as the ordered listing held it
  bool ok() const { return problem.empty(); }
};

/// Takes a bulletin apart line by line, checking every fixed text, the
/// title (the board name with any CR or LF as a blank), that every row is
/// one to be listed, the row positions and colours (ANSI), the counters line,
/// the last line and that the line count is 10 + h + n with n <= 50.
BulletinShape inspect_bulletin(std::string_view bytes, BulletinKind kind, std::string_view board_name,
                               std::string_view search_choice);

/// Both bulletins of one run: each well formed, and the same rows and count
/// in both. Empty when all holds.
std::string bulletin_pair_problem(const BulletinShape& mono, const BulletinShape& ansi);

}  // namespace hgbell::testing
