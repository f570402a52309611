#include <cerrno>

#include "base/run_error.h"
#include "files/folder_lock.h"

namespace hgbell {

bool FolderLock::try_take() {
  // Shared with no one (O_EXLOCK) and gone once closed (O_TEMPORARY): a
  // second run's open fails with a sharing violation while this one lives.
  constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_EXLOCK | O_TEMPORARY;
  fd_ = files_.open(kLockFileName, kFlags, 0666);
  if (fd_ >= 0) return true;
  // EBUSY: another run holds it; EACCES: it is being deleted as that run
  // ends, a moment ago.
  const int error = errno;
  if (error != EBUSY && error != EACCES) throw RunError::from_errno("cannot lock the current folder", error);
  return false;
}

}  // namespace hgbell
