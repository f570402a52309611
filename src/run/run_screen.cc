#include "run/run_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/number_form.h"
#include "base/product.h"

namespace hgbell {

namespace {

using namespace palette;

// Rows of the run screen, top to bottom.
constexpr int kProductRow = 1;
constexpr int kTitleRow = 3;
constexpr int kSubtitleRow = 5;
constexpr int kNoLocksRow = 7;
constexpr int kWaitingRow = 9;
constexpr int kSearchRow = 11;
constexpr int kDifferentCallersRow = 13;
constexpr int kNewCallersRow = 14;
constexpr int kMonoRow = 17;
constexpr int kAnsiRow = 18;
constexpr int kLeftoverRow = 20;
constexpr int kOpenConfigurationRow = 22;
constexpr int kDriveFileRow = 23;

constexpr int kSearchColumn = 23;
constexpr int kCounterLabelColumn = 29;
// Each number goes over its label's last character, a blank.
constexpr int kCounterColumn = 53;
constexpr int kBulletinColumn = 32;

/// The column at which a line is centred on the screen.
constexpr int centred(std::string_view text) {
  return static_cast<int>((Screen::kColumns - text.size()) / 2 + 1);
}

}  // namespace

void RunScreen::show_banner() {
  constexpr std::string_view kProduct = kProductLine;
  screen_.write_line_at(kProductRow, centred(kProduct), kYellow, kProduct);
  screen_.write_line_at(kTitleRow, 21, kWhite, "Who Called Recently  -  Bulletin Generator");
  screen_.write_line_at(kSubtitleRow, 16, kLightGreen, "Today's callers from USERS.DAT, as MONO and ANSI bulletins.");
}

constexpr std::string_view kWaiting = "Waiting for the other run in this folder to finish.";
constexpr std::string_view kWaitingElsewhere = "Waiting for another hgbell run to finish.";
constexpr std::string_view kNoLocks = "No file locks here: concurrent runs are then not kept apart.";

void RunScreen::show_waiting(bool in_this_folder) {
  const std::string_view text = in_this_folder ? kWaiting : kWaitingElsewhere;
  log_.write_notice(kWaitingRow, centred(text), kYellow, text);
}

void RunScreen::clear_waiting() {
  // The longer line's width covers the shorter one.
  screen_.write_line_at(kWaitingRow, centred(kWaiting), kYellow, std::string(kWaiting.size(), ' '));
}

void RunScreen::show_no_locks() {
  // On the screen (a plain console's log) and, from a plain console, on
  // standard error too, where a nightly event's errors are looked for.
  screen_.write_line_at(kNoLocksRow, centred(kNoLocks), kLightRed, kNoLocks);
  log_.write_warning(kNoLocksRow, centred(kNoLocks), kLightRed, kNoLocks);
}

void RunScreen::show_search_mode(SearchChoice choice) {
  switch (choice) {
    case SearchChoice::kRealName:
      screen_.write_line_at(kSearchRow, kSearchColumn, blinking(kLightRed), "Searching for Recent Callers' REAL name.");
      break;
    case SearchChoice::kAlias:
      screen_.write_line_at(kSearchRow, kSearchColumn, blinking(kLightRed),
                            "Searching for Recent Callers' ALIAS name.");
      break;
    case SearchChoice::kNone:
      break;
  }
}

void RunScreen::show_counts(std::int64_t different_callers, std::int64_t new_callers) {
  screen_.write_line_at(kDifferentCallersRow, kCounterLabelColumn, kCyan, "Different Callers Today: ");
  screen_.write_line_at(kDifferentCallersRow, kCounterColumn, kWhite, number_form(different_callers));
  screen_.write_line_at(kNewCallersRow, kCounterLabelColumn, kCyan, "  New Callers For Today: ");
  screen_.write_line_at(kNewCallersRow, kCounterColumn, kWhite, number_form(new_callers));
}

void RunScreen::show_search_complete() {
  // As long as the longer search line, so that none of it stays.
  screen_.write_line_at(kSearchRow, kSearchColumn, kLightBlue, "  Search for Recent Callers complete.     ");
}

void RunScreen::announce_bulletins() {
  screen_.write_line_at(kMonoRow, kBulletinColumn, kLightGrey, "Creating MONO screen.");
  screen_.write_line_at(kAnsiRow, kBulletinColumn, kLightBlue, "Creating ANSI screen.");
}

void RunScreen::show_drive_mapping(const DriveMapping& mapping) {
  int row = kDriveFileRow;
  for (const std::string& warning : mapping.warnings) {
    // Past the screen's last row, a log still keeps each one.
    row += log_.write_warning(std::min(row, Screen::kRows), 1, kLightRed, warning);
  }
  for (const std::string& line : mapping.overridden) log_.write_log_line("hgbell: " + line);
}

void RunScreen::show_leftover(const RunError& error) {
  log_.write_warning(kLeftoverRow, 1, kLightRed,
                     std::string(error.what()) + " (both bulletins are new; the next run removes it)");
}

void RunScreen::show_open_configuration(const std::string& name) {
  log_.write_warning(
      kOpenConfigurationRow, 1, kLightRed,
      name + " may be written by its group or others, who could change what runs write; chmod go-w " + name);
}

}  // namespace hgbell
