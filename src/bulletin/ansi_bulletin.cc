#include "bulletin/ansi_bulletin.h"

#include <string>

#include "bulletin/bulletin_texts.h"
#include "files/line_writer.h"
#include "listing/listed_row.h"

namespace hgbell {

namespace {

// Each sequence starts with ESC (byte 27).
constexpr std::string_view kBlackBackground = "\x1b[40m";
constexpr std::string_view kEraseDisplay = "\x1b[2J";
constexpr std::string_view kForwardOne = "\x1b[1C";
constexpr std::string_view kBrightYellow = "\x1b[0;1;33m";
constexpr std::string_view kBrightWhite = "\x1b[1;37m";
constexpr std::string_view kBrightMagenta = "\x1b[1;35m";
constexpr std::string_view kCyan = "\x1b[0;36m";
constexpr std::string_view kGreen = "\x1b[0;32m";
constexpr std::string_view kBrightRed = "\x1b[1;31m";
constexpr std::string_view kLightGrey = "\x1b[0;37m";

// The headings carry their own colour and sit one column further right than
// in the plain bulletin.
constexpr std::string_view kUpperHeading =
    "\x1b[1;32m                                                               CALLS  LAST";
constexpr std::string_view kAliasHeading =
    "\x1b[1;32m     CALLER'S ALIAS             CALLER'S LOCATION          NEW TODAY  CALL";
constexpr std::string_view kRealNameHeading =
    "\x1b[1;32m     CALLER'S NAME              CALLER'S LOCATION          NEW TODAY  CALL";

/// Cursor to screen line `line`, column 1.
std::string line_position(int line) {
  return "\x1b[" + std::to_string(line) + "H";
}

}  // namespace

void write_ansi_bulletin(OutputFile& out, const Configuration& config, const OrderedListing& listing,
                         std::int64_t different_callers) {
  LineWriter lines(out);
  auto line = [&](std::string_view text) {
    lines.piece(text);
    lines.end_line();
  };

  // The cursor move stands in for the blank the plain bulletin puts before the board name.
  lines.piece(kBlackBackground);
  lines.piece(kEraseDisplay);
  lines.piece(kForwardOne);
  lines.piece(kBrightYellow);
  lines.piece(bulletin_texts::title_board_name(config.board_name));
  lines.piece(kBrightWhite);
  line(bulletin_texts::kTitleWords);

  lines.piece(line_position(2));
  lines.piece(kBrightMagenta);
  line(bulletin_texts::kBoxLine);
  lines.piece(line_position(3));
  line(kUpperHeading);
  switch (config.search) {
    case SearchChoice::kAlias:
      lines.piece(line_position(4));
      line(kAliasHeading);
      break;
    case SearchChoice::kRealName:
      lines.piece(line_position(4));
      line(kRealNameHeading);
      break;
    case SearchChoice::kNone:
      break;
  }
  lines.piece(line_position(5));
  lines.piece(kBrightMagenta);
  line(bulletin_texts::kBoxLine);

  // Each row goes to its own screen line, so a skipped row moves no other.
  for (std::size_t k = 1; k <= listing.size(); ++k) {
    const std::string& row = listing[k - 1];
    if (!is_listed_row(row)) continue;
    lines.piece(line_position(static_cast<int>(k) + 5));
    lines.piece(" ");
    lines.piece(k % 2 == 1 ? kCyan : kBrightWhite);
    line(row);
  }

  lines.piece(kBrightMagenta);
  line(bulletin_texts::kBoxLine);
  lines.piece(kGreen);
  lines.piece(bulletin_texts::kCountersPrefix);
  lines.piece(kBrightRed);
  lines.number_piece(different_callers);
  lines.piece(kGreen);
  lines.piece(bulletin_texts::kCountersSuffixWords);
  lines.piece(kBrightRed);
  line(bulletin_texts::kCallsTodayMacro);
  lines.piece(kBrightMagenta);
  line(bulletin_texts::kBoxLine);
  lines.piece(kLightGrey);
  line(bulletin_texts::kPaddedProductLine);
  line(" ");
  lines.piece(kBrightWhite);
  line(bulletin_texts::kPause);
}

}  // namespace hgbell
