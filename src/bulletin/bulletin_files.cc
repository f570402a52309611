/*
 * Prepares both bulletins in temporary files while the pair is constructed, so that commit has
 * only the replacements left to do and can undo the first if the second fails.
 */
#include "bulletin/bulletin_files.h"

#include <string>

#include "base/run_error.h"
#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "ending/ending_signals.h"

namespace hgbell {

BulletinPair::BulletinPair(FileSystem& files, const Configuration& config, const std::string& mono_target,
                           const std::string& ansi_target, const OrderedListing& listing,
                           std::int64_t different_callers)
    : mono_(files, mono_target, config.mono_path), ansi_(files, ansi_target, config.ansi_path) {
  write_mono_bulletin(mono_.out(), config, listing, different_callers);
  mono_.prepare();
  write_ansi_bulletin(ansi_.out(), config, listing, different_callers);
  ansi_.prepare();
}

std::optional<RunError> BulletinPair::commit() {
  const HeldSignals held;
  mono_.commit_keeping_earlier();
  try {
    // With one path for both, the ANSI bulletin, written last, is what remains.
    ansi_.commit();
  } catch (const RunError&) {
    mono_.put_back_earlier();
    throw;
  }
  // Until the ANSI bulletin is in place, the earlier MONO one is the only way back, so it is
  // dropped last.
  return mono_.drop_earlier();
}

}  // namespace hgbell
