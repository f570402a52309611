/*
 * Times the watch's runs: due() measures each snapshot against the last run's and tracks changes,
 * and ran() must follow each run to reset that state.
 */
#include "watch/watch_schedule.h"

#include <algorithm>

namespace hgbell {

namespace {
bool same_files(const WatchSnapshot& a, const WatchSnapshot& b) {
  return a.configuration == b.configuration && a.drives == b.drives && a.user_file == b.user_file &&
         a.bulletins == b.bulletins;
}
}  // namespace

bool WatchSchedule::due(const WatchSnapshot& snapshot, std::chrono::milliseconds now) {
  if (!last_run_ || snapshot.date != last_run_->date) return true;
  if (retry_at_ && now >= *retry_at_) return true;
  if (same_files(snapshot, *last_run_)) {
    first_change_.reset();  // changed and changed back: nothing to do
  } else if (!first_change_) {
    first_change_ = now;
    last_change_ = now;
  } else if (!same_files(snapshot, last_seen_)) {
    // Measured from the previous look, so further changes restart the quiet time: changes at 0 and
    // 1000 ms make a run due at 2000.
    last_change_ = now;
  }
  last_seen_ = snapshot;
  return first_change_ && (now - last_change_ >= kQuietTime || now - *first_change_ >= kLongestWait);
}

void WatchSchedule::ran(const WatchSnapshot& snapshot, bool succeeded, std::chrono::milliseconds now) {
  // The caller took this before the run, so a file changed meanwhile still differs at the next
  // look.
  last_run_ = snapshot;
  first_change_.reset();
  if (succeeded) {
    last_run_->bulletins = true;  // what it left: from here on, one gone is a change
    retry_at_.reset();
    retry_pause_ = kFirstRetry;
  } else {
    // Failures in a row wait 10, 20, 40, 80, 160, then 300 s.
    retry_at_ = now + retry_pause_;
    retry_pause_ = std::min(retry_pause_ * 2, kLongestRetry);
  }
  last_seen_ = *last_run_;
}

}  // namespace hgbell
