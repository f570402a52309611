#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "config/configuration.h"
#include "files/atomic_file.h"
#include "files/file_system.h"
#include "listing/listing_order.h"

namespace hgbell {

/// The folders in which the pair is replaced: those of the files that lines
/// 7 and 8 finally name, where their temporary files are made.
std::vector<std::string> bulletin_folders(FileSystem& files, const Configuration& config);

/// Removes the temporary files that a killed run left beside the two
/// bulletins. Only while holding the locks of bulletin_folders.
void remove_leftover_temporaries(FileSystem& files, const Configuration& config);

/// The MONO bulletin (line 7) and the ANSI bulletin (line 8) as one pair:
/// both are written in full to temporary files beside their targets and
/// flushed to the disk before either replaces its target, and the two
/// replacements either both happen or leave both earlier bulletins.
class BulletinPair {
 public:
  /// Writes both bulletins; a failure leaves both earlier ones as they were.
  BulletinPair(FileSystem& files, const Configuration& config, const OrderedListing& listing,
               std::int64_t different_callers);

  /// Puts both in place, MONO first. Should the ANSI bulletin then fail to
  /// take its place, the earlier MONO bulletin is put back (where the file
  /// system can keep it under a second name; elsewhere the new MONO
  /// bulletin stays) and that failure is thrown. Once both are in place
  /// nothing is thrown: a clean-up that failed then is returned, for a
  /// warning (the earlier MONO bulletin's second name, left for the next
  /// run). Signals wait until the pair is settled.
  [[nodiscard]] std::optional<RunError> commit();

 private:
  AtomicFile mono_;
  AtomicFile ansi_;
};

}  // namespace hgbell
