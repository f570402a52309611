#include "files/folder_lock.h"

#include <thread>

#include "base/run_error.h"

namespace hgbell {

namespace {
constexpr std::chrono::milliseconds kRetryEvery{100};
}  // namespace

FolderLock::FolderLock(FileSystem& files, std::chrono::milliseconds limit, const std::function<void()>& waiting) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!(lock_ = files.lock_folder()).is_open()) {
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

}  // namespace hgbell
