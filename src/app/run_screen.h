#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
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
  /// Says that another run in this folder is being waited for, and takes
  /// that away again once it has finished.
  void show_waiting();
  void clear_waiting();
  /// The blinking line that says which name is searched; nothing when the
  /// configuration names neither.
  void show_search_mode(SearchChoice choice);
  /// The two counters, redrawn while the scan runs.
  void show_counts(std::int64_t different_callers, std::int64_t new_callers) override;
  /// The search line becomes the line saying the search is complete.
  void show_search_complete();
  /// The two lines under the counters, before the bulletins are written.
  void announce_bulletins();

 private:
  Console& console_;
};

/// The first line of a run's log: the product and the local date and time.
std::string run_header(const std::tm& local);

/// How long the error screen waits for a key.
inline constexpr std::chrono::milliseconds kErrorPause{4000};

/// The one screen for every run-time error, in either mode: "ERROR:" and
/// the advice to check HGBELL.CFG, then a pause of 4 seconds or until a key.
/// The cause goes where the console reports causes, and on a screen also on
/// a line of its own below, so it is there to read during the pause.
void show_error_screen(Console& console, const RunError& error);

}  // namespace hgbell
