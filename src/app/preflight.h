#pragma once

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

}  // namespace hgbell
