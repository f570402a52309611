#pragma once

namespace hgbell {

/// What is done when a signal ends the program (on Windows: Ctrl-C,
/// Ctrl-Break or the console closed): the temporary files of unfinished
/// replacements are removed, then the given last step runs (the terminal put
/// back), then the process ends as that signal ends it (on Windows with
/// status 130, or 129 for a closed console).
namespace ending_clean_up {

/// Runs in the signal handler (on Windows on the control handler's thread),
/// so it must be async-signal-safe.
using LastStep = void (*)();

/// Installs the handlers, before anything is drawn or written, for the
/// ending signals that are not ignored (nohup's SIGHUP stays ignored). A closed pipe
/// (SIGPIPE) or a file past the size limit (SIGXFSZ) end nothing: the write
/// fails instead, and the run takes its ordinary way.
void install(LastStep last_step);

}  // namespace ending_clean_up
}  // namespace hgbell
