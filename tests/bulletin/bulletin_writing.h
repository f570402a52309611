#pragma once

#include <cstdint>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "files/atomic_file.h"

namespace hgbell::testing {

/// One bulletin written to its configured path, as the run writes it.
inline void write_mono_file(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                            std::int64_t different_callers) {
  AtomicFile file(files, config.mono_path);
  write_mono_bulletin(file.out(), config, listing, different_callers);
  file.commit();
}

inline void write_ansi_file(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                            std::int64_t different_callers) {
  AtomicFile file(files, config.ansi_path);
  write_ansi_bulletin(file.out(), config, listing, different_callers);
  file.commit();
}

}  // namespace hgbell::testing
