#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "board/drive_file.h"
#include "config/configuration.h"
#include "console/log.h"
#include "console/screen.h"
#include "scan/callers_scan.h"

namespace hgbell {

/// Every row of the run-mode screen, drawn in the order of the run: the
/// banner, the search line, the scan's counters, the search's end and the
/// two bulletin lines. The notice and the warnings go through the log,
/// which decides where they are shown.
class RunScreen : public CounterDisplay {
 public:
  RunScreen(Screen& screen, Log& log) : screen_(screen), log_(log) {}

  /// The three banner lines at rows 1, 3 and 5.
  void show_banner();
  /// Says that another run (in this folder, or elsewhere with the same
  /// bulletins' folder) is being waited for, and takes that away again
  /// once it has finished.
  void show_waiting(bool in_this_folder);
  void clear_waiting();
  /// Warns that a folder could not be locked, as its file system has no
  /// locks: the run goes on without.
  void show_no_locks();
  /// The blinking line that says which name is searched; nothing when the
  /// configuration names neither.
  void show_search_mode(SearchChoice choice);
  /// The two counters, redrawn while the scan runs.
  void show_counts(std::int64_t different_callers, std::int64_t new_callers) override;
  /// The search line becomes the line saying the search is complete.
  void show_search_complete();
  /// The two lines under the counters, before the bulletins are written.
  void announce_bulletins();
  /// Warns of each line of hgbell.env that is left out, and logs which
  /// folder a drive that the environment sets otherwise is taken from.
  void show_drive_mapping(const DriveMapping& mapping);
  /// Warns of a file the new pair left behind, which the next run removes.
  void show_leftover(const RunError& error);
  /// A warning that others than its owner may write hgbell.cfg `name`.
  void show_open_configuration(const std::string& name);

 private:
  Screen& screen_;
  Log& log_;
};

}  // namespace hgbell
