#pragma once

#include <optional>
#include <string>

#include "config/configuration.h"
#include "files/file_system.h"
#include "run/run_paths.h"

namespace hgbell {

/// Why a configuration's bulletins cannot be written without losing a file
/// it needs: the two bulletins are one file, or a bulletin is the
/// configuration file itself. The path refused and the reason; nothing
/// when neither is so. Two paths are one file as a DOS board takes them:
/// one and the same existing file, or, made or not yet, one name but for
/// letter case in one folder (the same by identity, or spelled the same but
/// for letter case).
struct BulletinClash {
  std::string path;
  std::string reason;
};
std::optional<BulletinClash> bulletin_clash(const RunPaths& paths);

/// Refuses (RunError) a configuration whose files would collide, before
/// any file is touched: a bulletin clash (above), a bulletin path (line 7
/// or 8) that names the user file itself (line 6), which the bulletin would
/// overwrite, a bulletin path that is one of the seven work files, or a
/// user file that is one of the seven work files, which the run deletes
/// before the scan and again at the end. Paths are compared as files
/// (device and inode), whatever their spelling or links.
void refuse_colliding_paths(FileSystem& files, const Configuration& config, const RunPaths& paths);

/// Refuses (RunError) a user file or a bulletin that is there but is no
/// regular file (a folder, a device, a FIFO), in the words its open or its
/// replacement would use, so that the run stops before it writes anything
/// rather than after a scan that made the work files.
void refuse_what_is_no_file(FileSystem& files, const Configuration& config, const RunPaths& paths);

}  // namespace hgbell
