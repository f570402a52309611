#include "app/watch_schedule.h"

namespace hgbell {

namespace {
bool same_files(const WatchSight& a, const WatchSight& b) {
  return a.configuration == b.configuration && a.user_file == b.user_file;
}
}  // namespace

FileStamp stamp_of(FileSystem& files, const std::string& path) {
  FileInfo info;
  if (!files.look(path, &info)) return {};
  return {true, info.size, info.modified, info.device, info.file};
}

bool WatchSchedule::due(const WatchSight& sight, std::chrono::milliseconds now) {
  if (!last_run_ || sight.date != last_run_->date) return true;
  if (same_files(sight, *last_run_)) {
    first_change_.reset();  // changed and changed back: nothing to do
  } else if (!first_change_) {
    first_change_ = now;
    last_change_ = now;
  } else if (!same_files(sight, last_look_)) {
    last_change_ = now;
  }
  last_look_ = sight;
  return first_change_ && (now - last_change_ >= kStill || now - *first_change_ >= kAtMost);
}

void WatchSchedule::ran(const WatchSight& sight) {
  last_run_ = sight;
  last_look_ = sight;
  first_change_.reset();
}

}  // namespace hgbell
