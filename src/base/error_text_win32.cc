/*
 * Gives fixed English texts for a chosen set of errno values and leaves the others to the C
 * runtime. RunError::from_errno uses the result as the reason in its message, so a change of
 * wording here shows there.
 */
#include <cerrno>
#include <cstring>

#include "base/error_text.h"

namespace hgbell {

// The cases go by macro name because errno numbers differ between platforms. Each label needs a
// value of its own, or the switch does not compile.
std::string error_text(int error_number) {
  // The texts of the POSIX build (the GNU C library's) for every value the
  // Windows file system and console code give (windows::errno_from).
  switch (error_number) {
    case ENOENT:
      return "No such file or directory";
    case EACCES:
      return "Permission denied";
    case EEXIST:
      return "File exists";
    case ENOSPC:
      return "No space left on device";
    case EISDIR:
      return "Is a directory";
    case ENOTDIR:
      return "Not a directory";
    case EBUSY:
      return "Device or resource busy";
    case EIO:
      return "Input/output error";
    case EXDEV:
      return "Invalid cross-device link";
    case EPIPE:
      return "Broken pipe";
    case EBADF:
      return "Bad file descriptor";
    case EINVAL:
      return "Invalid argument";
    case ENAMETOOLONG:
      return "File name too long";
    case ELOOP:
      return "Too many levels of symbolic links";
    case EMFILE:
      return "Too many open files";
    case ENOTEMPTY:
      return "Directory not empty";
    case ENOMEM:
      return "Cannot allocate memory";
    case EFBIG:
      return "File too large";
    case EROFS:
      return "Read-only file system";
    case EAGAIN:
      return "Resource temporarily unavailable";
    case ENOSYS:
      return "Function not implemented";
    // A value without a case keeps the runtime's own wording, so the result is still a text.
    default:
      return std::strerror(error_number);
  }
}

}  // namespace hgbell
