#pragma once

#include <string>

#include "base/file_stamp.h"
#include "files/file_system.h"

namespace hgbell {

/// The stamp of the file at `path` (links followed), from look_at; one
/// that does not exist, or cannot be looked at, is a stamp of no file.
FileStamp stamp_of(FileSystem& files, const std::string& path);

}  // namespace hgbell
