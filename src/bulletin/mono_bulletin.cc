/*
 * Writes the plain bulletin from top to bottom: title, boxed headings, caller rows, counters,
 * product line and pause. Texts shared with the colour bulletin come from bulletin_texts. Lines
 * are put together from pieces and ended explicitly, so the order of the calls is the layout.
 */
#include "bulletin/mono_bulletin.h"

#include "bulletin/bulletin_texts.h"
#include "files/line_writer.h"
#include "listing/listed_row.h"

namespace hgbell {

namespace {

// These columns are set for rows that begin with one blank, as the loop below writes them.
constexpr std::string_view kUpperHeading = "                                                               CALLS  LAST";
constexpr std::string_view kAliasHeading = "     CALLER'S ALIAS            CALLER'S LOCATION           NEW TODAY  CALL";
constexpr std::string_view kRealNameHeading =
    "     CALLER'S NAME             CALLER'S LOCATION           NEW TODAY  CALL";

}  // namespace

void write_mono_bulletin(OutputFile& out, const Configuration& config, const OrderedListing& listing,
                         std::int64_t different_callers) {
  LineWriter lines(out);
  // Adds the last piece and ends the line, so pieces written before it share that line.
  auto line = [&](std::string_view text) {
    lines.piece(text);
    lines.end_line();
  };

  lines.piece(" ");
  lines.piece(bulletin_texts::title_board_name(config.board_name));
  line(bulletin_texts::kTitleWords);
  line(bulletin_texts::kBoxLine);
  line(kUpperHeading);
  switch (config.search) {
    case SearchChoice::kAlias:
      line(kAliasHeading);
      break;
    case SearchChoice::kRealName:
      line(kRealNameHeading);
      break;
    // No second heading is written, so everything below moves up one line.
    case SearchChoice::kNone:
      break;
  }
  line(bulletin_texts::kBoxLine);
  for (const std::string& row : listing) {
    // A skipped row leaves no gap, because lines simply follow one another; the colour bulletin
    // places its rows by screen line instead.
    if (!is_listed_row(row)) continue;
    lines.piece(" ");
    line(row);
  }
  line(bulletin_texts::kBoxLine);
  lines.piece(bulletin_texts::kCountersPrefix);
  lines.number_piece(different_callers);
  lines.piece(bulletin_texts::kCountersSuffixWords);
  // The @ words go out as they stand; no value is put in here.
  line(bulletin_texts::kCallsTodayMacro);
  line(bulletin_texts::kBoxLine);
  line(bulletin_texts::kPaddedProductLine);
  line(" ");
  line(bulletin_texts::kPause);
}

}  // namespace hgbell
