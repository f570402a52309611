#pragma once

#include <string>
#include <vector>

#include "config/configuration.h"
#include "files/dos_path.h"
#include "files/file_system.h"

namespace hgbell {

/// What setup can see is wrong with the answers it took as typed, one line
/// each: line 9 that names neither names nor aliases, a user file that is
/// not there or not a file, a bulletin's folder that is not there, a DOS
/// path whose drive has no folder. Empty when nothing is.
std::vector<std::string> setup_warnings(FileSystem& files, const Configuration& answers, const DriveFolders& drives);

}  // namespace hgbell
