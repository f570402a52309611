#include <cerrno>
#include <thread>

#include "files/folder_lock.h"
#include "files/run_error.h"

namespace hgbell {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{100};
}  // namespace

FolderLock::FolderLock(FileSystem& files, std::chrono::milliseconds limit, const std::function<void()>& waiting)
    : files_(files) {
  // Shared with no one (O_EXLOCK) and gone once closed (O_TEMPORARY): a
  // second run's open fails with a sharing violation while this one lives.
  constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_EXLOCK | O_TEMPORARY;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    fd_ = files_.open(kLockFileName, kFlags, 0666);
    if (fd_ >= 0) return;
    const int error = errno;
    // EBUSY: another run holds it; EACCES: it is being deleted as that run
    // ends, a moment ago.
    if (error != EBUSY && error != EACCES) throw RunError::from_errno("cannot lock the current folder", error);
    if (!waited_) {
      waited_ = true;
      waiting();
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw RunError("cannot run in this folder", "another hgbell run in this folder has not finished");
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) files_.close(fd_);  // closing it deletes the lock file and ends the lock
}

}  // namespace hgbell
