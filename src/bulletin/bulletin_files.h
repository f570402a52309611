#pragma once

#include <cstdint>

#include "config/configuration.h"
#include "files/file_system.h"
#include "listing/listing_order.h"

namespace hgbell {

/// Writes the MONO bulletin (line 7) and the ANSI bulletin (line 8). Both are
/// written in full to temporary files beside their targets and flushed to
/// the disk before either replaces its target, so a failure while writing
/// either leaves both earlier bulletins as they were.
void write_bulletins(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                     std::int64_t different_callers);

}  // namespace hgbell
