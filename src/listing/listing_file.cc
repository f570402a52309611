#include "listing/listing_file.h"

#include <string_view>

#include "base/fixed_width.h"
#include "board/work_files.h"
#include "files/line_writer.h"
#include "files/output_file.h"
#include "listing/listed_row.h"

namespace hgbell {

namespace {

/// A configured name as the table would hold it: a name the table could not
/// hold whole is cut to the name width and loses its trailing blanks, so a
/// long SysOp name still matches its own row.
std::string_view as_held(std::string_view configured) {
  if (configured.size() <= kNameWidth) return configured;
  return trim_trailing_blanks(configured.substr(0, kNameWidth));
}

bool is_sysop(std::string_view name_field, const Configuration& config) {
  const std::string_view name = trim_trailing_blanks(name_field);
  for (const std::string* configured :
       {&config.sysop_name, &config.cosysop_name, &config.sysop_alias, &config.cosysop_alias}) {
    if (name == as_held(*configured)) return true;
  }
  return false;
}

}  // namespace

void write_listing_file(FileSystem& files, const CallerTable& table, const Configuration& config) {
  const bool filtered = config.sysops == SysopChoice::kLeaveOut;
  OutputFile out(files, work_files::kListing);
  LineWriter lines(out);
  for (const CallerRow& row : table.rows) {
    if (!is_listed_row(row.name)) continue;
    if (filtered && is_sysop(row.name, config)) continue;
    lines.piece(" ");
    lines.piece(row.name);
    lines.piece(" ");
    lines.piece(row.location);
    lines.piece(row.new_today ? "Y" : "N");
    lines.piece("    ");
    lines.piece(row.calls_today);
    lines.piece("  ");
    lines.piece(row.last_call);
    lines.end_line();
  }
  out.close();
}

}  // namespace hgbell
