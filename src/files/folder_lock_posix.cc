#include <fcntl.h>
#include <sys/file.h>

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
  fd_ = files_.open(".", O_RDONLY | O_DIRECTORY);
  if (fd_ < 0) throw RunError::from_errno("cannot lock the current folder", errno);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (files_.flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    if (error != EWOULDBLOCK) {
      files_.close(fd_);
      fd_ = -1;
      throw RunError::from_errno("cannot lock the current folder", error);
    }
    if (!waited_) {
      waited_ = true;
      try {
        waiting();
      } catch (...) {
        files_.close(fd_);  // the error goes on; the descriptor does not leak
        throw;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      files_.close(fd_);
      fd_ = -1;
      throw RunError("cannot run in this folder", "another hgbell run in this folder has not finished");
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) files_.close(fd_);  // closing the descriptor releases the lock
}

}  // namespace hgbell
