#include "bulletin/user_file_guard.h"

#include <sys/stat.h>

#include "files/run_error.h"

namespace hgbell {

void refuse_user_file_as_bulletin(FileSystem& files, const Configuration& config) {
  struct stat user_file;
  // A user file that cannot be found is no file a bulletin could overwrite.
  if (files.stat(config.user_file_path, &user_file) != 0) return;
  for (const std::string* path : {&config.mono_path, &config.ansi_path}) {
    struct stat bulletin;
    // A bulletin that does not exist yet cannot be the user file.
    if (files.stat(*path, &bulletin) != 0) continue;
    if (bulletin.st_dev == user_file.st_dev && bulletin.st_ino == user_file.st_ino) {
      throw RunError("cannot create " + *path, "it is the user file " + config.user_file_path);
    }
  }
}

}  // namespace hgbell
