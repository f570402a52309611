#pragma once

#include <string>

#include "files/file_system.h"

namespace hgbell {

/// As root, refuses (RunError) to run in a folder that another user owns,
/// or with an hgbell.cfg that another user owns: that user's hgbell.cfg
/// could name any file of the system for root to write. The error names
/// the folder and the owner, and how that user starts `command` instead
/// (sudo -u OWNER hgbell). An hgbell.cfg of root's that its group or
/// others may write is refused too, with the chmod that mends it. Before
/// hgbell.cfg is read; never on Windows.
/// Whether a regular file at `path` may be written by its group or others
/// (never on Windows, which has no such bits here).
bool open_to_others(FileSystem& files, const std::string& path);

void refuse_root_for_another_user(FileSystem& files, Acting acting, const std::string& command);

}  // namespace hgbell
