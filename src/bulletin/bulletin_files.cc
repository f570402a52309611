/*
 * Finds the bulletins' real folders, clears old temporary files there, and replaces the two
 * bulletins as a pair. Constructing a BulletinPair does the writing, and commit() then does the
 * replacing. If either write throws, the constructor never finishes, so there is no object to
 * commit.
 */
#include "bulletin/bulletin_files.h"

#include <string>

#include "base/run_error.h"
#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "ending/ending_signals.h"

namespace hgbell {

// Links are followed first, so a linked bulletin gives its target's folder, not the link's. Both
// entries may name the same folder.
std::vector<std::string> bulletin_folders(FileSystem& files, const Configuration& config) {
  return {directory_of(AtomicFile::resolve_links(files, config.mono_path)),
          directory_of(AtomicFile::resolve_links(files, config.ansi_path))};
}

void remove_leftover_temporaries(FileSystem& files, const Configuration& config) {
  for (const std::string* path : {&config.mono_path, &config.ansi_path}) {
    if (!path->empty()) AtomicFile::remove_leftovers(files, AtomicFile::resolve_links(files, *path));
  }
}

BulletinPair::BulletinPair(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                           std::int64_t different_callers)
    : mono_(files, config.mono_path), ansi_(files, config.ansi_path) {
  write_mono_bulletin(mono_.out(), config, listing, different_callers);
  mono_.prepare();
  write_ansi_bulletin(ansi_.out(), config, listing, different_callers);
  ansi_.prepare();
}

std::optional<RunError> BulletinPair::commit() {
  // Must come before the first replacement and live until the return, so that signals stay held
  // through the undo as well.
  const HeldSignals held;
  // Stands outside the try: if it throws, the ANSI bulletin has not been touched. The earlier MONO
  // bulletin is kept until the ANSI commit has succeeded.
  mono_.commit_keeping_earlier();
  try {
    // With one path for both, the ANSI bulletin, written last, is what remains.
    ansi_.commit();
  } catch (const RunError&) {
    mono_.put_back_earlier();
    throw;
  }
  return mono_.drop_earlier();
}

}  // namespace hgbell
