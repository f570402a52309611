/*
 * Follows each path's links first, then takes identities from the target and its folder, not from
 * the path as configured.
 */
#include "run/run_paths.h"

namespace hgbell {

namespace {

ResolvedFile resolved(FileSystem& files, const std::string& path, Acting acting) {
  ResolvedFile file;
  file.path = path;
  file.target = files.final_target(path, acting);
  if (const std::optional<FileInfo> info = files.look_at(file.target)) file.id = info->id;
  // From the target, not `path`: a bulletin that is a link into another folder gets that other
  // folder locked.
  file.folder = directory_of(file.target);
  const std::optional<FileInfo> folder = files.look_at(file.folder);
  // Anything but a directory here leaves folder_id unset, and raises no error at this point.
  if (folder && folder->kind == FileInfo::Kind::kDirectory) file.folder_id = folder->id;
  return file;
}

}  // namespace

RunPaths find_run_paths(FileSystem& files, const Configuration& config, Acting acting) {
  RunPaths paths;
  paths.mono = resolved(files, config.mono_path, acting);
  paths.ansi = resolved(files, config.ansi_path, acting);
  paths.configuration = resolved(files, find_configuration_file(files), acting);
  if (const std::optional<FileInfo> here = files.look_at(".")) paths.current_folder = here->id;
  return paths;
}

}  // namespace hgbell
