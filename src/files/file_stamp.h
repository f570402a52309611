#pragma once

#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace hgbell {

/// What look_at shows of a file that tells one version of it from the next:
/// whether it is there, its size, when it was last written and which file
/// it is (a file put in its place by a rename is another). Any file system
/// keeps these, a network share and a DOS emulator's folder too.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file at `path` (links followed); one that does not
/// exist, or cannot be looked at, is a stamp of no file.
FileStamp stamp_of(FileSystem& files, const std::string& path);

}  // namespace hgbell
