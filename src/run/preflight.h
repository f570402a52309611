#pragma once

#include <string>

#include "config/configuration.h"
#include "files/file_system.h"

namespace hgbell {

/// Refuses (RunError) a configuration whose files would collide, before
/// any file is touched: the two bulletins naming one file, a bulletin
/// naming hgbell.cfg (see bulletin_clash), a bulletin path (line 7 or 8) that names the user
/// file itself (line 6), which the bulletin would overwrite, a bulletin
/// path that is one of the seven work files, or a user file
/// that is one of the seven work files, which the run deletes before the
/// scan and again at the end. Paths are compared as files (device and
/// inode), whatever their spelling or links.
void refuse_colliding_paths(FileSystem& files, const Configuration& config);

/// As root, refuses (RunError) to run in a folder that another user owns,
/// or with an hgbell.cfg that another user owns: that user's hgbell.cfg
/// could name any file of the system for root to write. The error names
/// the folder and the owner, and how that user starts `command` instead
/// (sudo -u OWNER hgbell). Before hgbell.cfg is read; never on Windows.
void refuse_root_for_another_user(FileSystem& files, const std::string& command);

}  // namespace hgbell
