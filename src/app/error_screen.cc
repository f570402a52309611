/*
 * Puts a failure on a cleared screen and hands its cause to the log before the pause, so it is
 * already reported while the user reads.
 */
#include "app/error_screen.h"

#include <string>

namespace hgbell {

namespace {

using namespace palette;

// The error screen has the whole screen to itself.
constexpr int kErrorRow = 13;
constexpr int kCauseRow = 15;

}  // namespace

void show_error_screen(Screen& screen, Log& log, const RunError& error) {
  screen.clear_screen();
  screen.write_line_at(kErrorRow, 18, kLightRed, "ERROR:");
  screen.write_line_at(kErrorRow, 25, kWhite, "Please check HGBELL.CFG file for errors.");
  const std::string cause = error.what();
  // Sizes are unsigned, so the comparison keeps the subtraction from wrapping; a cause two columns
  // narrower than the screen starts at column 2.
  const int centred = cause.size() < Screen::kColumns ? static_cast<int>((Screen::kColumns - cause.size()) / 2 + 1) : 1;
  screen.write_screen_note(kCauseRow, centred, kLightGrey, cause);
  log.report_cause(error);
  screen.pause(kErrorPause);
}

}  // namespace hgbell
