#include "board/work_files.h"

#include <cerrno>
#include <string>

#include "base/run_error.h"

namespace hgbell::work_files {

void remove_stale(FileSystem& files) {
  for (const char* name : kAll) {
    // A file that is there but cannot be removed would put an earlier run's
    // callers into this run's bulletin, so that is an error.
    files.remove(name);
  }
}

void delete_all(FileSystem& files) {
  for (const char* name : kAll) {
    if (!files.remove(name)) throw RunError::from_errno(std::string("cannot delete ") + name, ENOENT);
  }
}

}  // namespace hgbell::work_files
