#include "run/preflight.h"

#include <optional>
#include <string>

#include "base/run_error.h"
#include "files/atomic_file.h"
#include "board/dos_path.h"
#include "board/work_files.h"

namespace hgbell {

namespace {

/// The work file that `path` names, if any: the run removes all seven
/// before its scan, so a bulletin under such a name would be deleted. The
/// file that would be replaced (links followed, as the replacement follows
/// them), made or not yet, is one when it lies in this folder under a work
/// file's name (letter case aside, as a DOS board's folder may ignore it).
const char* work_file_named_by(FileSystem& files, const std::string& path) {
  const std::string target = AtomicFile::resolve_links(files, path);
  const std::string name = base_name_of(target);
  for (const char* work_file : work_files::kAll) {
    if (same_but_for_case(name, work_file)) return same_file(files, directory_of(target), ".") ? work_file : nullptr;
  }
  return nullptr;
}

}  // namespace

void refuse_colliding_paths(FileSystem& files, const Configuration& config) {
  if (const std::optional<BulletinClash> clash = bulletin_clash(files, config)) {
    throw RunError("cannot create " + clash->path, clash->reason);
  }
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
