#include "app/watch.h"

#include "app/run_context.h"
#include "app/run_sequence.h"
#include "app/watch_schedule.h"
#include "app/watch_signals.h"
#include "base/run_error.h"
#include "config/configuration.h"

namespace hgbell {

namespace {

/// The user file that hgbell.cfg names, as a run finds it; none while the
/// configuration cannot be read or its paths cannot be resolved.
std::string configured_user_file(FileSystem& files) {
  try {
    return with_resolved_paths(files, read_configuration(files), drive_folders_from_environment()).user_file_path;
  } catch (const RunError&) {
    return {};
  }
}

/// The looks of the watch. The user file's path is read from hgbell.cfg
/// only when that has changed, or while the user file is not there (it may
/// appear under another spelling of its name).
class Looker {
 public:
  Looker(FileSystem& files, Clock& clock, const WatchSeams& seams) : files_(files), clock_(clock), seams_(seams) {}

  WatchSight look() {
    WatchSight sight;
    sight.configuration = stamp_of(files_, find_configuration_file(files_));
    if (!path_read_ || sight.configuration != path_source_ || !user_file_seen_) {
      user_file_ = configured_user_file(files_);
      path_source_ = sight.configuration;
      path_read_ = true;
    }
    if (!user_file_.empty()) sight.user_file = stamp_of(files_, user_file_);
    user_file_seen_ = sight.user_file.exists;
    const std::tm local = clock_.local(clock_.now());
    sight.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return sight;
  }

 private:
  FileSystem& files_;
  Clock& clock_;
  const WatchSeams& seams_;
  std::string user_file_;
  FileStamp path_source_;  // the stamp of the hgbell.cfg it was read from
  bool path_read_ = false;
  bool user_file_seen_ = false;
};

/// One run, as a plain run makes it, and its outcome on a line.
void run_once(WatchConsole& console, FileSystem& files, Clock& clock) {
  RunContext context{console, files, clock};
  try {
    run_mode(context);  // its last line, through the console, says what it wrote
  } catch (const RunError& error) {
    // As after any failed run, the earlier bulletins stay; the next change
    // brings the next run.
    console.report_cause(error);
  }
}

}  // namespace

WatchSeams WatchSeams::real() {
  return {watch_signals::wait, [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
          }};
}

int run_watch(WatchConsole& console, FileSystem& files, Clock& clock, const WatchSeams& seams) {
  WatchSchedule schedule;
  Looker looker(files, clock, seams);
  for (;;) {
    const WatchSight sight = looker.look();
    if (schedule.due(sight, seams.elapsed())) {
      schedule.ran(sight);
      run_once(console, files, clock);
    }
    if (const std::optional<int> status = seams.wait(kWatchLook)) return *status;
  }
}

}  // namespace hgbell
