#include "app/program.h"

#include "app/error_screen.h"
#include "run/run_context.h"
#include "run/run_sequence.h"
#include "setup/setup_interview.h"

namespace hgbell {

int run_program(Mode mode, Console& console, FileSystem& files, Clock& clock, Acting acting) {
  int status = kExitSuccess;
  try {
    try {
      console.clear_screen();
      if (mode == Mode::kSetup) {
        run_setup_interview(console, files, clock, acting);
      } else {
        RunContext context{console, console, files, clock, acting};
        run_mode(context);
      }
    } catch (const RunError& error) {
      show_error_screen(console, console, error);
      status = kExitError;
    }
  } catch (const BreakRequest&) {
    status = kExitBreak;  // the user's own choice: no error screen
  } catch (const RunError&) {
    status = kExitError;  // the error screen itself failed: the terminal is gone
  }
  console.finish();
  return status;
}

}  // namespace hgbell
