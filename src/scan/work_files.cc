#include "scan/work_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files/run_error.h"

namespace hgbell::work_files {

namespace {
// In the order they are deleted.
constexpr const char* kAll[] = {kName, kLocation, kFirstCall, kCallsToday, kLastCall, kListing, kSorted};
}  // namespace

void refuse_as_user_file(FileSystem& files, const std::string& user_file_path) {
  struct stat user_file;
  if (files.stat(user_file_path, &user_file) != 0) return;  // nothing there to lose
  for (const char* name : kAll) {
    struct stat work_file;
    if (files.stat(name, &work_file) != 0) continue;
    if (work_file.st_dev == user_file.st_dev && work_file.st_ino == user_file.st_ino) {
      throw RunError("cannot open " + user_file_path, std::string("it is the work file ") + name);
    }
  }
}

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
