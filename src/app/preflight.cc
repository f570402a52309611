#include "app/preflight.h"

#include <string>

#include "base/run_error.h"
#include "scan/work_files.h"

namespace hgbell {

void refuse_colliding_paths(FileSystem& files, const Configuration& config) {
  for (const std::string* path : {&config.mono_path, &config.ansi_path}) {
    if (same_file(files, *path, config.user_file_path)) {
      throw RunError("cannot create " + *path, "it is the user file " + config.user_file_path);
    }
  }
  for (const char* name : work_files::kAll) {
    if (same_file(files, name, config.user_file_path)) {
      throw RunError("cannot open " + config.user_file_path, std::string("it is the work file ") + name);
    }
  }
}

}  // namespace hgbell
