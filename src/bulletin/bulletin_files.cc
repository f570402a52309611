#include "bulletin/bulletin_files.h"

#include <string>

#include "base/run_error.h"
#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "ending/ending_signals.h"

namespace hgbell {

namespace {

/// A second name (a hard link) for the earlier file at `target`, so it can
/// be put back; empty when there is none, or the file system cannot link.
std::string keep_earlier(FileSystem& files, const std::string& target) {
  FileInfo info;
  if (!files.look(target, &info, Links::kRefuse) || info.kind != FileInfo::Kind::kRegular) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string kept = AtomicFile::temporary_name(target);
    const FileSystem::NewName made = files.add_name(target, kept);
    if (made == FileSystem::NewName::kMade) return kept;
    if (made == FileSystem::NewName::kCannot) return {};
  }
  return {};
}

/// Removes the kept name once it is not needed. One retry: leaving it
/// would leave a temporary file beside the bulletin.
void drop_kept(FileSystem& files, const std::string& kept) {
  if (kept.empty()) return;
  try {
    files.remove(kept);
  } catch (const RunError&) {
    files.remove(kept);
  }
}

/// After the ANSI bulletin failed: the earlier MONO bulletin back in its
/// place, or none, as there was none before. Best effort, as the error on
/// its way is the one to report.
void put_back(FileSystem& files, const std::string& kept, const std::string& target, bool existed) {
  try {
    if (!kept.empty()) {
      try {
        files.replace(kept, target, target);
      } catch (const RunError&) {
        files.remove(kept);
      }
    } else if (!existed) {
      files.remove(target);  // there was no MONO bulletin before either
    }
  } catch (const RunError&) {
    // Nothing more can be done for the earlier bulletin.
  }
}

}  // namespace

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
    : files_(files), mono_(files, config.mono_path), ansi_(files, config.ansi_path) {
  write_mono_bulletin(mono_.out(), config, listing, different_callers);
  mono_.prepare();
  write_ansi_bulletin(ansi_.out(), config, listing, different_callers);
  ansi_.prepare();
}

void BulletinPair::commit() {
  const HeldSignals held;
  const std::string target = mono_.target();
  const std::string kept = keep_earlier(files_, target);
  FileInfo info;
  const bool existed = files_.look(target, &info, Links::kRefuse);
  try {
    mono_.commit();
  } catch (const RunError&) {
    drop_kept(files_, kept);
    throw;
  }
  try {
    // With one path for both, the ANSI bulletin, written last, is what remains.
    ansi_.commit();
  } catch (const RunError&) {
    put_back(files_, kept, target, existed);
    throw;
  }
  drop_kept(files_, kept);
}

}  // namespace hgbell
