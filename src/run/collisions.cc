#include "run/collisions.h"

#include "base/run_error.h"
#include "board/dos_path.h"
#include "board/work_files.h"
#include "files/atomic_file.h"

namespace hgbell {

namespace {

bool same(const FileId& a, const FileId& b) {
  return a.known() && a == b;
}

bool name_one_file(const ResolvedFile& a, const ResolvedFile& b) {
  if (same(a.id, b.id)) return true;
  if (!same_but_for_case(base_name_of(a.target), base_name_of(b.target))) return false;
  return same_but_for_case(a.folder, b.folder) || same(a.folder_id, b.folder_id);
}

/// The work file that a bulletin names, if any: the run removes all seven
/// before its scan, so a bulletin under such a name would be deleted. The
/// file that would be replaced, made or not yet, is one when it lies in
/// this folder under a work file's name (letter case aside, as a DOS
/// board's folder may ignore it).
const char* work_file_named_by(const ResolvedFile& bulletin, const RunPaths& paths) {
  const std::string name = base_name_of(bulletin.target);
  for (const char* work_file : work_files::kAll) {
    if (same_but_for_case(name, work_file)) return same(bulletin.folder_id, paths.current_folder) ? work_file : nullptr;
  }
  return nullptr;
}

}  // namespace

std::optional<BulletinClash> bulletin_clash(const RunPaths& paths) {
  // An empty path names no file: opening it says so.
  if (paths.mono.path.empty() || paths.ansi.path.empty()) return std::nullopt;
  if (name_one_file(paths.mono, paths.ansi)) {
    // The ANSI bulletin would be all that is left of the pair.
    return BulletinClash{paths.ansi.path, "it is also the MONO bulletin " + paths.mono.path};
  }
  // A run would overwrite its own settings with a bulletin.
  for (const ResolvedFile* bulletin : {&paths.mono, &paths.ansi}) {
    if (name_one_file(*bulletin, paths.configuration)) {
      return BulletinClash{bulletin->path, std::string("it is the configuration file ") + kConfigurationFile};
    }
  }
  return std::nullopt;
}

void refuse_colliding_paths(FileSystem& files, const Configuration& config, const RunPaths& paths) {
  if (const std::optional<BulletinClash> clash = bulletin_clash(paths)) {
    throw RunError("cannot create " + clash->path, clash->reason);
  }
  const std::optional<FileInfo> user_file = files.look_at(config.user_file_path);
  const FileId user_file_id = user_file ? user_file->id : FileId{};
  for (const ResolvedFile* bulletin : {&paths.mono, &paths.ansi}) {
    if (same(bulletin->id, user_file_id)) {
      throw RunError("cannot create " + bulletin->path, "it is the user file " + config.user_file_path);
    }
    if (const char* name = work_file_named_by(*bulletin, paths)) {
      throw RunError("cannot create " + bulletin->path, std::string("it is the work file ") + name);
    }
  }
  for (const char* name : work_files::kAll) {
    if (same_file(files, name, config.user_file_path)) {
      throw RunError("cannot open " + config.user_file_path, std::string("it is the work file ") + name);
    }
  }
}

void refuse_what_is_no_file(FileSystem& files, const Configuration& config, const RunPaths& paths) {
  // Nothing there is left to the open, which names what is missing.
  if (const std::optional<FileInfo> user_file = files.look_at(config.user_file_path)) {
    FileSystem::refuse_unless_regular(user_file->kind, config.user_file_path);
  }
  for (const ResolvedFile* bulletin : {&paths.mono, &paths.ansi}) {
    if (!bulletin->target.empty()) {
      AtomicFile::refuse_unless_replaceable(files.look_at(bulletin->target, Links::kRefuse), bulletin->path);
    }
  }
}

}  // namespace hgbell
