/*
 * Replaces the screen with a fixed hint and the error's cause, then pauses.
 */
#include "frame/error_screen.h"

namespace hgbell {

void show_error_screen(Console& console, const RunError& error) {
  console.clear_screen();
  console.move_cursor(13, 18);
  console.set_colour(12, 0);
  console.write_line("ERROR:");
  // "ERROR:" fills columns 18 to 23, so 25 leaves one blank.
  console.move_cursor(13, 25);
  console.set_colour(15, 0);
  console.write_line("Please check HGBELL.CFG file for errors.");
  console.report_cause(error);
  console.pause(kErrorPause);
}

}  // namespace hgbell
