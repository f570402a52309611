#pragma once

#include <string>

#include "files/file_system.h"

namespace hgbell {

/// Whether a regular file at `path` may be written by its group or others
/// (never on Windows, which has no such bits here).
bool open_to_others(FileSystem& files, const std::string& path);

/// As root, refuses (RunError) to run in a folder that another user owns,
/// or with an hgbell.cfg or hgbell.env that another user owns: that user's
/// hgbell.cfg, or the drives of hgbell.env, could name any file of the
/// system for root to write. The error names the folder and the owner, and
/// how that user starts `command` instead (sudo -u OWNER hgbell). An
/// hgbell.cfg or hgbell.env of root's that its group or others may write is
/// refused too, with the chmod that mends it. Before either is read; never
/// on Windows.
void refuse_root_for_another_user(FileSystem& files, Acting acting, const std::string& command);

}  // namespace hgbell
