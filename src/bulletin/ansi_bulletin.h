#pragma once

#include <cstdint>

#include "config/configuration.h"
#include "frame/file_system.h"
#include "listing/listing_order.h"

namespace hgbell {

/// Writes the colour bulletin at the path of line 8, replacing it only once complete.
void write_ansi_bulletin(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                         std::int64_t different_callers);

}  // namespace hgbell
