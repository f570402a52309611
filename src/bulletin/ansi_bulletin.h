#pragma once

#include <cstdint>

#include "config/configuration.h"
#include "files/output_file.h"
#include "listing/listing_order.h"

namespace hgbell {

/// Writes the colour bulletin onto `out`, from its first byte to its last.
void write_ansi_bulletin(OutputFile& out, const Configuration& config, const OrderedListing& listing,
                         std::int64_t different_callers);

}  // namespace hgbell
