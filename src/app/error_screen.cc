#include "app/error_screen.h"

namespace hgbell {

void show_error_screen(Console& console, const RunError& error) {
  console.clear_screen();
  console.write_line_at(13, 18, 12, "ERROR:");
  console.write_line_at(13, 25, 15, "Please check HGBELL.CFG file for errors.");
  console.report_cause(error);
  console.pause(kErrorPause);
}

}  // namespace hgbell
