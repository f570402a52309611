/*
 * Decides when a run is due by comparing each snapshot with the last run's; every run must be
 * reported through ran(), or the first-run and date rules stay due.
 */
#include "app/watch_schedule.h"

namespace hgbell {

namespace {
// Leaves the date out, since due() has dealt with it before it compares files.
bool same_files(const WatchSnapshot& a, const WatchSnapshot& b) {
  return a.configuration == b.configuration && a.user_file == b.user_file;
}
}  // namespace

bool WatchSchedule::due(const WatchSnapshot& snapshot, std::chrono::milliseconds now) {
  if (!last_run_ || snapshot.date != last_run_->date) return true;
  if (same_files(snapshot, *last_run_)) {
    first_change_.reset();  // changed and changed back: nothing to do
  } else if (!first_change_) {
    first_change_ = now;
    last_change_ = now;
  } else if (!same_files(snapshot, last_seen_)) {
    last_change_ = now;
  }
  last_seen_ = snapshot;
  // With a first change at 10000 and the latest at 12000, a run is due at 13000; with changes at
  // every look, at 15000.
  return first_change_ && (now - last_change_ >= kQuietTime || now - *first_change_ >= kLongestWait);
}

void WatchSchedule::ran(const WatchSnapshot& snapshot) {
  last_run_ = snapshot;
  last_seen_ = snapshot;
  first_change_.reset();
}

}  // namespace hgbell
