#include "watch/watch.h"

#include <optional>

#include "base/run_error.h"
#include "board/drive_file.h"
#include "config/configuration.h"
#include "ending/exit_status.h"
#include "run/run_context.h"
#include "run/run_sequence.h"
#include "watch/watch_console.h"
#include "watch/watch_schedule.h"

namespace hgbell {

namespace {

/// The configuration as a run finds it, its paths resolved through the
/// drives as they are now; none while it cannot be read or its paths
/// cannot be resolved.
std::optional<Configuration> configured(FileSystem& files) {
  try {
    return with_resolved_paths(files, read_configuration(files), board_drives(files).drives);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

/// The files the watch watches, and the date. The paths are read from
/// hgbell.cfg only when that or hgbell.env has changed, or while the user
/// file is not there (it may appear under another spelling of its name).
class WatchedFiles {
 public:
  WatchedFiles(FileSystem& files, Clock& clock) : files_(files), clock_(clock) {}

  WatchSnapshot snapshot() {
    WatchSnapshot seen;
    seen.configuration = stamp_of(files_, find_configuration_file(files_));
    seen.drives = stamp_of(files_, kDriveFile);
    if (!path_read_ || seen.configuration != path_source_ || seen.drives != drives_source_ || !user_file_seen_) {
      config_ = configured(files_);
      path_source_ = seen.configuration;
      drives_source_ = seen.drives;
      path_read_ = true;
    }
    if (config_) {
      seen.user_file = stamp_of(files_, config_->user_file_path);
      seen.bulletins = stamp_of(files_, config_->mono_path).exists && stamp_of(files_, config_->ansi_path).exists;
    }
    user_file_seen_ = seen.user_file.exists;
    const std::tm local = clock_.local(clock_.now());
    seen.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return seen;
  }

 private:
  FileSystem& files_;
  Clock& clock_;
  std::optional<Configuration> config_;
  FileStamp path_source_;    // the stamp of the hgbell.cfg it was read from
  FileStamp drives_source_;  // and of the hgbell.env
  bool path_read_ = false;
  bool user_file_seen_ = false;
};

/// The folder the watch started in, by its path and by its identity: once
/// the path no longer names that folder (removed, moved, or another made
/// in its place), the watch has nothing left to keep current, and ends
/// so that whoever started it can start it again. Windows keeps the current
/// folder of a running program from being removed or renamed: there is
/// nothing to look for there.
class WatchedFolder {
 public:
  explicit WatchedFolder(FileSystem& files) : files_(files) {
#ifndef _WIN32
    path_ = files_.current_folder();
    const std::optional<FileInfo> info = path_.empty() ? std::nullopt : files_.look_at(path_);
    if (info) {
      id_ = info->id;
    } else {
      path_.clear();
    }
#endif
  }

  /// RunError when the folder is gone.
  void check() const {
#ifndef _WIN32
    const std::optional<FileInfo> now = path_.empty() ? std::nullopt : files_.look_at(path_);
    if (now && now->kind == FileInfo::Kind::kDirectory && now->id == id_) return;
    throw RunError("cannot watch " + (path_.empty() ? std::string("this folder") : path_),
                   "the folder has been removed or moved");
#endif
  }

 private:
  FileSystem& files_;
  std::string path_;
  FileId id_;
};

/// One run, as a plain run makes it, and its outcome on a line; whether it
/// succeeded. Its waits for another run's lock end at a stop (StopRequest).
bool run_once(Log& log, FileSystem& files, Acting acting, Clock& clock) {
  NoScreen screen;
  RunContext context{screen, log, files, clock, acting};
  try {
    run_mode(context);  // its last line, through the log, says what it wrote
    return true;
  } catch (const RunError& error) {
    // As after any failed run, the earlier bulletins stay; the schedule
    // brings the next try.
    log.report_cause(error);
    return false;
  }
}

}  // namespace

int run_watch(Log& log, FileSystem& files, Acting acting, Clock& clock) {
  WatchSchedule schedule;
  WatchedFiles watched(files, clock);
  const WatchedFolder folder(files);
  for (;;) {
    try {
      folder.check();
    } catch (const RunError& error) {
      log.report_cause(error);
      return kExitError;
    }
    const WatchSnapshot snapshot = watched.snapshot();
    if (schedule.due(snapshot, clock.steady())) {
      bool succeeded = false;
      try {
        succeeded = run_once(log, files, acting, clock);
      } catch (const StopRequest& stop) {
        // It came while the run waited for another run's lock: the run had
        // touched nothing yet, so the watch ends at once with its status.
        return stop.status;
      }
      schedule.ran(snapshot, succeeded, clock.steady());
    }
    if (const std::optional<int> status = clock.wait(kWatchInterval)) return *status;
  }
}

}  // namespace hgbell
