#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "config/configuration.h"
#include "console/console.h"
#include "scan/callers_scan.h"

namespace hgbell {

/// Every row of the run-mode screen, drawn in the order of the run: the
/// banner, the search line, the scan's counters, the search's end and the
/// two bulletin lines.
class RunScreen : public CounterDisplay {
 public:
  explicit RunScreen(Console& console) : console_(console) {}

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
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return console_.redraw_interval(); }
  /// The search line becomes the line saying the search is complete.
  void show_search_complete();
  /// The two lines under the counters, before the bulletins are written.
  void announce_bulletins();
  /// Warns of a file the new pair left behind, which the next run removes.
  void show_leftover(const RunError& error);

 private:
  Console& console_;
};

}  // namespace hgbell
