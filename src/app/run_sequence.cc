#include "app/run_sequence.h"

#include "app/banner.h"
#include "bulletin/bulletin_announcement.h"
#include "bulletin/bulletin_files.h"
#include "bulletin/user_file_guard.h"
#include "config/configuration.h"
#include "listing/caller_table.h"
#include "listing/listing_file.h"
#include "listing/listing_order.h"
#include "scan/callers_scan.h"
#include "scan/work_files.h"

namespace hgbell {

void run_mode(RunContext& context) {
  show_banner(context.console);
  const Configuration config = read_configuration(context.files);
  // Before anything is written: a bulletin path that names the host's user
  // file, or a user file that is one of the work files the run deletes,
  // must stop the run while no file has been touched.
  refuse_user_file_as_bulletin(context.files, config);
  work_files::refuse_as_user_file(context.files, config.user_file_path);
  show_search_mode(context.console, config.search_choice);

  const ScanResult scan = scan_todays_callers(context, config);
  const CallerTable table = load_caller_table(context, scan.today);
  write_listing_file(context.files, table, config);
  const OrderedListing listing = order_listing(context.files);

  announce_bulletins(context.console);
  write_bulletins(context.files, config, listing, scan.different_callers);

  work_files::delete_all(context.files);
}

}  // namespace hgbell
