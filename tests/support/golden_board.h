#pragma once

#include <cstdint>
#include <string>

#include "config/configuration.h"
#include "listing/listing_order.h"

namespace hgbell::testing {

/// One configuration of the checked-in board (tests/e2e/fixtures/board):
/// NAME.cfg, the ordered listing its run made (NAME.hgbwsort.dat) and the
/// two bulletins that run wrote (NAME.expected.bbs, NAME.expected.ans).
struct GoldenRun {
  const char* name;
  std::int64_t different_callers;  // as the run's scan counted them
};

inline constexpr GoldenRun kGoldenRuns[] = {{"alias-all", 12}, {"real-nosysop", 12}};

/// The bytes of a file of the checked-in board, with this build's version
/// in place of @VERSION@.
std::string golden_file(const std::string& name);

/// The run's configuration, read from its NAME.cfg as a run reads it.
Configuration golden_configuration(const GoldenRun& run);

/// The run's ordered listing, as the bulletin writers received it.
OrderedListing golden_listing(const GoldenRun& run);

}  // namespace hgbell::testing
