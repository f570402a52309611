#include "files/dos_path.h"

namespace hgbell {

DriveFolders drive_folders_from_environment() {
  // Windows has its drives: no HGBELL_DRIVE_x stands in for them.
  return [](char) -> std::optional<std::string> { return std::nullopt; };
}

std::string resolve_configured_path(FileSystem&, const std::string& configured, const DriveFolders&) {
  // C:\..., \ and / and any letter case are the file system's own here.
  return configured;
}

}  // namespace hgbell
