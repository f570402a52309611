#pragma once

#include <cstdint>
#include <string>

namespace hgbell::bench {

/// A scratch directory for the benchmarks' files, made on first use and
/// removed with its files when the process ends.
const std::string& scratch_directory();

/// A path in the scratch directory; the file there is removed at the end.
std::string scratch_path(const std::string& name);

/// A generated user file of `records` records of which `today_share` call
/// on the machine's current local date; made once per set of arguments and
/// then left in the page cache for the benchmarks that read it.
const std::string& user_file(std::uint64_t records, double today_share);

}  // namespace hgbell::bench
