#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "config/configuration.h"
#include "files/atomic_file.h"
#include "files/file_system.h"
#include "listing/listing_order.h"

namespace hgbell {

/// The MONO bulletin (line 7) and the ANSI bulletin (line 8) as one pair:
/// both are written in full to temporary files beside their targets and
/// flushed to the disk before either replaces its target, and the two
/// replacements either both happen or leave both earlier bulletins.
class BulletinPair {
 public:
  /// Writes both bulletins, to replace the files that lines 7 and 8 finally
  /// name (`mono_target`, `ansi_target`); a failure leaves both earlier ones
  /// as they were.
  BulletinPair(FileSystem& files, const Configuration& config, const std::string& mono_target,
               const std::string& ansi_target, const OrderedListing& listing, std::int64_t different_callers);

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
