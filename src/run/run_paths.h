#pragma once

#include <string>

#include "config/configuration.h"
#include "files/file_system.h"

namespace hgbell {

/// A file the run replaces, as found once before anything is touched.
struct ResolvedFile {
  /// As configured (a path of this machine), which messages give.
  std::string path;
  /// The file it finally names, links followed: what is replaced.
  std::string target;
  /// The target's identity; none known when it does not exist.
  FileId id;
  /// The target's folder, where its temporary files are made, and its
  /// identity; none known when no folder is there.
  std::string folder;
  FileId folder_id;
};

/// Where one run's files finally lead, found once: the collision checks, the
/// folder locks, the leftover sweep and the bulletins all use this.
struct RunPaths {
  ResolvedFile mono;           // line 7
  ResolvedFile ansi;           // line 8
  ResolvedFile configuration;  // hgbell.cfg, under the name it exists by
  FileId current_folder;
};

/// Follows the links of the bulletins' paths and of hgbell.cfg (as root,
/// only root's own: RunError at another user's) and looks at what they and
/// their folders are.
RunPaths find_run_paths(FileSystem& files, const Configuration& config, Acting acting);

}  // namespace hgbell
