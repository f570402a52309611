#include <memory>
#include <optional>
#include <string>

#include "app/mode_choice.h"
#include "app/program.h"
#include "app/usage.h"
#include "base/clock.h"
#include "console/plain_console.h"
#include "console/stream_io.h"
#include "console/terminal_console.h"
#include "console/terminal_session.h"
#include "files/ending_clean_up.h"
#include "files/file_system.h"

int main(int argc, char** argv) {
  using namespace hgbell;
  const std::string tail = command_tail(argc, argv);
  // --help, --version and unknown options touch neither screen nor file.
  if (const std::optional<int> status = answer_option(tail, kStandardOutput, kStandardError)) return *status;
  // Decided once: a terminal gets the full screen, anything else plain lines.
  const bool screen = is_terminal(kStandardOutput);
  // Before anything is drawn or written: whatever signal ends the program
  // from here on, the temporary files of unfinished replacements are removed
  // and the terminal is put back.
  ending_clean_up::install(terminal_session::restore_on_ending);
  terminal_session::start(kStandardInput, kStandardOutput, screen);
  std::unique_ptr<Console> console;
  if (screen) {
    console = std::make_unique<TerminalConsole>(kStandardInput, kStandardOutput, kStandardError);
  } else {
    console = std::make_unique<PlainConsole>(kStandardInput, kStandardOutput, kStandardError);
  }
  RunContext context{*console, system_file_system(), system_clock()};
  return run_program(tail, context);
}
