#pragma once

#include "config/configuration.h"
#include "files/file_system.h"

namespace hgbell {

/// Refuses (RunError) a bulletin path (config lines 7 or 8) that names the user file itself (line 6): same device
/// and inode, whatever the spelling or link. Called before any bulletin is written.
void refuse_user_file_as_bulletin(FileSystem& files, const Configuration& config);

}  // namespace hgbell
