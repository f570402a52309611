#include "bulletin/bulletin_files.h"

#include <cerrno>
#include <string>

#include "base/run_error.h"
#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "files/ending_signals.h"

namespace hgbell {

namespace {

/// A second name (a hard link) for the earlier file at `target`, so it can
/// be put back; empty when there is none, or the file system cannot link.
std::string keep_earlier(FileSystem& files, const std::string& target) {
  FileInfo info;
  if (files.lstat(target, &info) != 0 || info.kind != FileInfo::Kind::kRegular) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string kept = AtomicFile::temporary_name(target);
    if (files.link(target, kept) == 0) return kept;
    if (errno != EEXIST) return {};
  }
  return {};
}

/// Removes the kept name once it is not needed. One retry: leaving it
/// would leave a temporary file beside the bulletin.
void drop_kept(FileSystem& files, const std::string& kept) {
  if (kept.empty()) return;
  if (files.unlink(kept) == 0 || errno == ENOENT) return;
  if (files.unlink(kept) == 0 || errno == ENOENT) return;
  throw RunError::from_errno("cannot delete " + kept, errno);
}

}  // namespace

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
  const bool existed = files_.lstat(target, &info) == 0;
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
    if (!kept.empty()) {
      if (files_.rename(kept, target) != 0) files_.unlink(kept);
    } else if (!existed) {
      files_.unlink(target);  // there was no MONO bulletin before either
    }
    throw;
  }
  drop_kept(files_, kept);
}

}  // namespace hgbell
