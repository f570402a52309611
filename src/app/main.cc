#ifndef _WIN32
#include <unistd.h>
#endif

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/mode_choice.h"
#include "app/program.h"
#include "app/show.h"
#include "app/usage.h"
#include "base/clock.h"
#include "base/run_error.h"
#include "console/plain_console.h"
#include "console/stream_io.h"
#include "console/terminal_console.h"
#include "console/terminal_session.h"
#include "ending/ending_clean_up.h"
#include "ending/system_clock.h"
#include "ending/watch_signals.h"
#include "files/file_system.h"
#include "run/preflight.h"
#include "watch/watch.h"
#include "watch/watch_console.h"

namespace {

/// Whether the process acts as root, which the permissions of no file stop:
/// asked once, for every step that must know. Windows has no such user.
hgbell::Acting process_acting() {
#ifdef _WIN32
  return hgbell::Acting::kAsUser;
#else
  return ::geteuid() == 0 ? hgbell::Acting::kAsRoot : hgbell::Acting::kAsUser;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hgbell;
  const Acting acting = process_acting();
  const std::string tail = command_tail(argc, argv);
  const Mode mode = choose_mode(tail);
  // --help, --version and unknown options touch neither screen nor file.
  if (const std::optional<int> status = answer_option(mode, tail, kStandardOutput, kStandardError)) return *status;
  if (mode == Mode::kShowAnsi || mode == Mode::kShowMono) {
    return show_bulletin(mode, system_file_system(), acting, kStandardOutput, kStandardError);
  }
  if (mode == Mode::kWatch) {
    // As for a plain run: any other ending signal removes the temporary
    // files first, and a closed pipe or a file past the size limit fails a
    // write, not the watch. The stop signals are then held: from here on
    // they end the watch between runs. Plain lines, on a terminal too.
    ending_clean_up::install(terminal_session::restore_on_ending);
    watch_signals::hold();
    terminal_session::start(kStandardInput, kStandardOutput, false);
    WatchConsole console(kStandardOutput, kStandardError);
    try {
      // Refused at the start, not only run by run: a watch that cannot run
      // ends, so that whoever started it sees why.
      refuse_root_for_another_user(system_file_system(acting), acting, "hgbell --watch");
    } catch (const RunError& error) {
      console.report_cause(error);
      return kExitError;
    }
    return run_watch(console, system_file_system(acting), acting, system_clock());
  }
  // Decided once, and only where text is typed or shown on a terminal:
  // its form (UTF-8, another character set). For setup it is asked before anything else: the C
  // library loads the locale's tables then, and what can fail in that
  // loading it does not report but aborts on. A run into a file or a pipe
  // shows bytes as they are and needs no locale.
  std::optional<TextForm> form;
  if (mode == Mode::kSetup) form = user_text_form();
  // Decided once: a terminal gets the full screen, anything else plain lines.
  const bool screen = is_terminal(kStandardOutput);
  if (!form) form = screen ? user_text_form() : TextForm::of(TextForm::Kind::kBytes);
  // Before anything is drawn or written: whatever signal ends the program
  // from here on, the temporary files of unfinished replacements are removed
  // and the terminal is put back.
  ending_clean_up::install(terminal_session::restore_on_ending);
  terminal_session::start(kStandardInput, kStandardOutput, screen);
  std::unique_ptr<Console> console;
  if (screen) {
    console = std::make_unique<TerminalConsole>(kStandardInput, kStandardOutput, kStandardError, system_clock(),
                                                std::move(*form));
  } else {
    console = std::make_unique<PlainConsole>(kStandardInput, kStandardOutput, kStandardError, std::move(*form));
  }
  return run_program(mode, *console, system_file_system(acting), system_clock(), acting);
}
