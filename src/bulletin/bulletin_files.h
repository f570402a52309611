#pragma once

#include <cstdint>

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
  /// Writes both bulletins; a failure leaves both earlier ones as they were.
  BulletinPair(FileSystem& files, const Configuration& config, const OrderedListing& listing,
               std::int64_t different_callers);

  /// Puts both in place, MONO first. Should the ANSI bulletin then fail to
  /// take its place, the earlier MONO bulletin is put back (where the file
  /// system can keep it under a second name; elsewhere the new MONO
  /// bulletin stays). Signals wait until the pair is settled.
  void commit();

 private:
  FileSystem& files_;
  AtomicFile mono_;
  AtomicFile ansi_;
};

}  // namespace hgbell
