#include "app/program.h"

#include "app/error_screen.h"
#include "run/run_sequence.h"
#include "setup/setup_interview.h"

namespace hgbell {

int run_program(Mode mode, RunContext& context) {
  int status = kExitSuccess;
  try {
    try {
      context.console.clear_screen();
      if (mode == Mode::kSetup) {
        run_setup_interview(context.console, context.files, context.acting);
      } else {
        run_mode(context);
      }
    } catch (const RunError& error) {
      show_error_screen(context.console, error);
      status = kExitError;
    }
  } catch (const BreakRequest&) {
    status = kExitBreak;  // the user's own choice: no error screen
  } catch (const RunError&) {
    status = kExitError;  // the error screen itself failed: the terminal is gone
  }
  context.console.finish();
  return status;
}

}  // namespace hgbell
