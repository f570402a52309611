#include "scan/work_files.h"

#include <cerrno>
#include <string>

#include "frame/run_error.h"

namespace hgbell::work_files {

namespace {
// In the order they are deleted.
constexpr const char* kAll[] = {kName, kLocation, kFirstCall, kCallsToday, kLastCall, kListing, kSorted};
}  // namespace

void remove_stale(FileSystem& files) {
  for (const char* name : kAll) {
    // A file that is there but cannot be removed would put an earlier run's
    // callers into this run's bulletin, so that is an error.
    if (files.unlink(name) != 0 && errno != ENOENT)
      throw RunError::from_errno(std::string("cannot delete ") + name, errno);
  }
}

void delete_all(FileSystem& files) {
  for (const char* name : kAll) {
    if (files.unlink(name) != 0) throw RunError::from_errno(std::string("cannot delete ") + name, errno);
  }
}

}  // namespace hgbell::work_files
