#pragma once

#include "config/configuration.h"
#include "files/file_system.h"
#include "listing/caller_table.h"

namespace hgbell {

/// Writes hgbwout.dat: one 76-character line per kept row, with or without the SysOp rows.
void write_listing_file(FileSystem& files, const CallerTable& table, const Configuration& config);

}  // namespace hgbell
