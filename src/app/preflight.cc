#include "app/preflight.h"

#include <string>

#include "base/run_error.h"
#include "files/dos_path.h"
#include "scan/work_files.h"

namespace hgbell {

namespace {

/// The work file that `path` names, if any: the run removes all seven
/// before its scan, so a bulletin under such a name would be deleted. A
/// bulletin not made yet names one when it would be made in this folder
/// under its name (letter case aside, as a DOS board's folder may ignore it).
const char* work_file_named_by(FileSystem& files, const std::string& path) {
  for (const char* name : work_files::kAll) {
    if (same_file(files, path, name)) return name;
    if (same_but_for_case(base_name_of(path), name) && same_file(files, directory_of(path), ".")) return name;
  }
  return nullptr;
}

}  // namespace

void refuse_colliding_paths(FileSystem& files, const Configuration& config) {
  for (const std::string* path : {&config.mono_path, &config.ansi_path}) {
    if (same_file(files, *path, config.user_file_path)) {
      throw RunError("cannot create " + *path, "it is the user file " + config.user_file_path);
    }
    if (const char* name = work_file_named_by(files, *path)) {
      throw RunError("cannot create " + *path, std::string("it is the work file ") + name);
    }
  }
  for (const char* name : work_files::kAll) {
    if (same_file(files, name, config.user_file_path)) {
      throw RunError("cannot open " + config.user_file_path, std::string("it is the work file ") + name);
    }
  }
}

}  // namespace hgbell
