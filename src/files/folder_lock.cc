#include "files/folder_lock.h"

#include <thread>

#include "base/run_error.h"

namespace hgbell {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{100};
}  // namespace

FolderLock::FolderLock(FileSystem& files, std::chrono::milliseconds limit, const std::function<void()>& waiting)
    : files_(files) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  try {
    while (!try_take()) {
      if (!waited_) {
        waited_ = true;
        waiting();
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        throw RunError("cannot run in this folder", "another hgbell run in this folder has not finished");
      }
      std::this_thread::sleep_for(kRetryEvery);
    }
  } catch (...) {
    release();  // the error goes on; the descriptor does not leak
    throw;
  }
}

FolderLock::~FolderLock() {
  release();
}

void FolderLock::release() {
  if (fd_ >= 0) files_.close(fd_);  // closing the descriptor ends the lock
  fd_ = -1;
}

}  // namespace hgbell
