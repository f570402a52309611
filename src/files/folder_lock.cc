/*
 * Turns a list of folders into a set of held locks. The constructor drops repeats, sorts the rest
 * and calls take() for each in turn, which tries until the folder is locked, turns out to have no
 * locks, or is given up. Giving up throws out of the constructor, which destroys locks_ and so
 * lets go of the locks already taken.
 */
#include "files/folder_lock.h"

#include <algorithm>
#include <optional>

#include "base/run_error.h"

namespace hgbell {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{100};

struct Identified {
  FileId id;
  const LockedFolder* folder;
};

}  // namespace

FolderLock::FolderLock(FileSystem& files, Clock& clock, const std::vector<LockedFolder>& folders,
                       std::optional<std::chrono::milliseconds> limit, std::string_view failing,
                       const std::function<void(const LockedFolder&)>& waiting) {
  // One deadline serves all the folders: with a limit of 60000 ms, 45000 spent on the first leave
  // 15000 for the second.
  std::optional<std::chrono::milliseconds> deadline;
  if (limit) deadline = clock.steady() + *limit;
  // A folder locked twice by one process would wait for itself: one lock
  // per folder, found by identity rather than by spelling.
  std::vector<Identified> order;
  for (const LockedFolder& folder : folders) {
    Identified entry{folder.id, &folder};
    if (!entry.id.known()) {
      const std::optional<FileInfo> info = files.look_at(folder.path);
      if (info && info->kind == FileInfo::Kind::kDirectory) entry.id = info->id;
    }
    // The first folder stays even without an identity, so that lock_folder() still tries it.
    if (!entry.id.known() && &folder != &folders.front()) continue;
    // Equal paths catch a repeat whose identity is unknown; a file number of 0 never counts as a
    // match.
    const auto same = [&](const Identified& other) {
      return other.folder->path == folder.path || (other.id == entry.id && other.id.file != 0);
    };
    if (std::none_of(order.begin(), order.end(), same)) order.push_back(entry);
  }
  std::stable_sort(order.begin(), order.end(), [](const Identified& a, const Identified& b) { return a.id < b.id; });
  for (const Identified& entry : order) take(files, clock, *entry.folder, deadline, failing, waiting);
}

void FolderLock::take(FileSystem& files, Clock& clock, const LockedFolder& folder,
                      std::optional<std::chrono::milliseconds> deadline, std::string_view failing,
                      const std::function<void(const LockedFolder&)>& waiting) {
  for (;;) {
    FileSystem::FolderLocking locking = files.lock_folder(folder.path, folder.label);
    switch (locking.outcome) {
      case FileSystem::Locking::kLocked:
        locks_.push_back(std::move(locking.lock));
        return;
      case FileSystem::Locking::kNoLocks:
        unlocked_.push_back(folder);
        return;
      case FileSystem::Locking::kTaken:
        // Leaves only the switch; the loop goes on to wait.
        break;
    }
    if (!waited_) {
      waited_ = true;
      waiting(folder);
    }
    // Tested after a failed try, so even a limit of 0 allows one attempt.
    if (deadline && clock.steady() >= *deadline) {
      throw RunError(std::string(failing) + " " + folder.label,
                     "another hgbell run in " + folder.label + " has not finished");
    }
    if (const std::optional<int> stop = clock.wait(kRetryEvery)) throw StopRequest{*stop};
  }
}

}  // namespace hgbell
