/*
 * Makes one attempt at an exclusive lock on the current folder without blocking, returning false
 * while another holder has it.
 */
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "base/run_error.h"
#include "files/folder_lock.h"

namespace hgbell {

bool FolderLock::try_take() {
  // Later tries reuse the open descriptor.
  if (fd_ < 0) {
    fd_ = files_.open(".", O_RDONLY | O_DIRECTORY);
    if (fd_ < 0) throw RunError::from_errno("cannot lock the current folder", errno);
  }
  if (files_.flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  const int error = errno;
  if (error != EWOULDBLOCK) throw RunError::from_errno("cannot lock the current folder", error);
  return false;
}

}  // namespace hgbell
