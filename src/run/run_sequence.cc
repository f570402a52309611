#include "run/run_sequence.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/drive_file.h"
#include "board/work_files.h"
#include "bulletin/bulletin_files.h"
#include "config/configuration.h"
#include "files/atomic_file.h"
#include "files/folder_lock.h"
#include "listing/caller_table.h"
#include "listing/listing_file.h"
#include "listing/listing_order.h"
#include "run/collisions.h"
#include "run/log_header.h"
#include "run/preflight.h"
#include "run/run_paths.h"
#include "run/run_screen.h"
#include "scan/callers_scan.h"

namespace hgbell {

namespace {

/// The current folder, which holds the work files, and the bulletins'
/// folders: all locked at once, before the scan, so that no two runs each
/// hold a folder that the other waits for.
std::vector<LockedFolder> folders_to_lock(const RunPaths& paths) {
  std::vector<LockedFolder> folders{{".", "this folder", paths.current_folder}};
  for (const ResolvedFile* bulletin : {&paths.mono, &paths.ansi}) {
    folders.push_back({bulletin->folder, "the folder " + bulletin->folder, bulletin->folder_id});
  }
  return folders;
}

}  // namespace

// The steps hand their results on through the work files in the current
// directory, each written whole and closed before the next step opens it:
// the scan's five column files, the listing file (the kept rows as plain
// lines) and the sort file (the same lines, ordered). These files are the
// contract between the steps and what a sysop finds left over after a
// failed run, so the listing is read back from hgbwout.dat rather than
// passed on in memory.
void run_mode(RunContext& context) {
  context.log.write_log_line(log_header(context.clock.local(context.clock.now())));
  RunScreen screen(context.screen, context.log);
  screen.show_banner();
  // What hgbell.cfg names is written only with its owner's own rights.
  refuse_root_for_another_user(context.files, context.acting, "hgbell");
  // Root refused it above; anyone else is told.
  if (const std::string name = find_configuration_file(context.files); open_to_others(context.files, name)) {
    screen.show_open_configuration(name);
  }
  // DOS paths become this machine's before anything is read or written:
  // the drives are hgbell.env's, unless the environment sets them.
  Configuration config = read_configuration(context.files);
  const DriveMapping drives = board_drives(context.files);
  screen.show_drive_mapping(drives);
  config = with_resolved_paths(context.files, std::move(config), drives.drives);
  // Before anything is written: files that collide must stop the run while
  // no file has been touched.
  // Each file the run replaces is followed to its target once, here.
  const RunPaths paths = find_run_paths(context.files, config, context.acting);
  refuse_colliding_paths(context.files, config, paths);
  refuse_what_is_no_file(context.files, config, paths);
  // Held to the end: a second run in this folder, or one from another folder
  // that names the same bulletins, waits for this one.
  const std::vector<LockedFolder> folders = folders_to_lock(paths);
  const FolderLock lock(context.files, context.clock, folders, kOtherRunWait, "cannot run in",
                        [&](const LockedFolder& folder) { screen.show_waiting(folder.path == "."); });
  if (lock.waited()) screen.clear_waiting();
  // Another run's replacement in progress looks like a leftover: where
  // runs are not kept apart, none is removed.
  if (lock.unlocked().empty()) {
    // hgbell.cfg's too: a setup cut short by a power failure leaves its own.
    for (const ResolvedFile* replaced : {&paths.mono, &paths.ansi, &paths.configuration}) {
      if (!replaced->target.empty()) AtomicFile::remove_leftovers(context.files, replaced->target);
    }
  } else {
    screen.show_no_locks();
  }
  screen.show_search_mode(config.search);

  const ScanResult scan =
      scan_todays_callers(context.files, context.clock, screen, context.screen.redraw_interval(), config);
  const CallerTable table = load_caller_table(context.files, scan.today);
  screen.show_search_complete();
  write_listing_file(context.files, table, config);
  const OrderedListing listing = order_listing(context.files);

  screen.announce_bulletins();
  BulletinPair bulletins(context.files, config, paths.mono.target, paths.ansi.target, listing, scan.different_callers);
  // The work files go before the bulletins take their places, so that once
  // the new pair is in place nothing is left that could still fail the run.
  work_files::delete_all(context.files);
  if (const auto leftover = bulletins.commit()) screen.show_leftover(*leftover);

  // A log's last line says the run did its work, as plainly as a failure.
  const auto callers =
      std::count_if(listing.begin(), listing.end(), [](const std::string& row) { return !row.empty(); });
  context.log.write_log_line("hgbell: wrote " + config.mono_path + " and " + config.ansi_path + ", " +
                             std::to_string(callers) + (callers == 1 ? " caller" : " callers"));
}

}  // namespace hgbell
