#include "app/watch.h"

#include "app/run_context.h"
#include "app/run_sequence.h"
#include "app/watch_schedule.h"
#include "base/run_error.h"
#include "config/configuration.h"
#include "ending/watch_signals.h"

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

/// The files the watch watches, and the date. The user file's path is read
/// from hgbell.cfg only when that has changed, or while the user file is
/// not there (it may appear under another spelling of its name).
class WatchedFiles {
 public:
  WatchedFiles(FileSystem& files, Clock& clock) : files_(files), clock_(clock) {}

  WatchSnapshot snapshot() {
    WatchSnapshot seen;
    seen.configuration = stamp_of(files_, find_configuration_file(files_));
    if (!path_read_ || seen.configuration != path_source_ || !user_file_seen_) {
      user_file_ = configured_user_file(files_);
      path_source_ = seen.configuration;
      path_read_ = true;
    }
    if (!user_file_.empty()) seen.user_file = stamp_of(files_, user_file_);
    user_file_seen_ = seen.user_file.exists;
    const std::tm local = clock_.local(clock_.now());
    seen.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return seen;
  }

 private:
  FileSystem& files_;
  Clock& clock_;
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
  WatchedFiles watched(files, clock);
  for (;;) {
    const WatchSnapshot snapshot = watched.snapshot();
    if (schedule.due(snapshot, seams.elapsed())) {
      schedule.ran(snapshot);
      run_once(console, files, clock);
    }
    if (const std::optional<int> status = seams.wait(kWatchInterval)) return *status;
  }
}

}  // namespace hgbell
