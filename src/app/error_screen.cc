/*
 * Clears the console, draws the advice and the cause, reports the cause and then pauses.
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

void show_error_screen(Console& console, const RunError& error) {
  console.clear_screen();
  console.write_line_at(kErrorRow, 18, kLightRed, "ERROR:");
  console.write_line_at(kErrorRow, 25, kWhite, "Please check HGBELL.CFG file for errors.");
  const std::string cause = error.what();
  // A cause as wide as the screen or wider starts at column 1; the test also keeps the unsigned
  // subtraction from wrapping.
  const int centred =
      cause.size() < Console::kColumns ? static_cast<int>((Console::kColumns - cause.size()) / 2 + 1) : 1;
  console.write_screen_note(kCauseRow, centred, kLightGrey, cause);
  console.report_cause(error);
  console.pause(kErrorPause);
}

}  // namespace hgbell
