#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "files/file_system.h"

namespace hgbell {

/// How long a run, or setup, waits for another run in the same folder to
/// finish: a run holds its locks for seconds.
inline constexpr std::chrono::milliseconds kOtherRunWait{60000};

/// A folder that a run locks, and how its errors name it.
struct LockedFolder {
  std::string path;
  std::string label;
  /// Its identity, as found with the run's paths; when none is known, the
  /// lock looks at the path itself.
  FileId id = {};
};

/// Exclusive locks on folders, held for as long as the object lives: on the
/// current folder, because two runs in one folder (two nodes' nightly
/// events, a logoff event while the last run still goes) would otherwise
/// remove and refill each other's work files; on the bulletins' folders,
/// because two runs from two folders that name one pair of bulletins would
/// otherwise each replace one of the pair. A lock is taken on the folder
/// itself, so no file appears in the BBS's folder, and the kernel releases
/// it when the process ends, however it ends: a crashed run never leaves it
/// behind. Windows cannot lock a folder: there it is the lock file
/// kLockFileName, open for this process alone and deleted when it is
/// closed, which the system does for a crashed run too.
class FolderLock {
 public:
  static constexpr const char* kLockFileName = ".hgbell.lock";

  /// Takes the locks of `folders`, each folder once however it is spelled,
  /// in the order of their identities (device and file number), so that
  /// runs that lock some of the same folders never each hold what the
  /// other waits for. A folder that is not there is left to the step that
  /// uses it to report, except the first. While another run holds a lock,
  /// `waiting` is called once with that folder and the lock is tried again
  /// every 100 ms, `clock` passing the time between tries and measuring
  /// it; when it is still held after `limit`, RunError ("`failing` <the
  /// folder's label>: another hgbell run … has not finished"), with nothing
  /// touched. Without a limit it waits until the lock is free. A stop
  /// during the wait ends it (StopRequest), the locks taken let go.
  FolderLock(FileSystem& files, Clock& clock, const std::vector<LockedFolder>& folders,
             std::optional<std::chrono::milliseconds> limit, std::string_view failing,
             const std::function<void(const LockedFolder&)>& waiting);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Whether another run had a lock when this one came.
  bool waited() const { return waited_; }
  /// The folders whose file systems have no locks: they are used unlocked.
  const std::vector<LockedFolder>& unlocked() const { return unlocked_; }

 private:
  void take(FileSystem& files, Clock& clock, const LockedFolder& folder,
            std::optional<std::chrono::milliseconds> deadline, std::string_view failing,
            const std::function<void(const LockedFolder&)>& waiting);

  std::vector<std::unique_ptr<HeldLock>> locks_;
  std::vector<LockedFolder> unlocked_;
  bool waited_ = false;
};

}  // namespace hgbell
