#pragma once

#include <cstdint>
#include <string>

namespace hgbell {

/// What a stat shows of a file that tells one version of it from the next:
/// whether it is there, its size, when it was last written and which file
/// it is (a file put in its place by a rename is another). Any file system
/// keeps these, a network share and a DOS emulator's folder too.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  /// The modification time, in the system's own units (nanoseconds since
  /// 1970 on POSIX, tenths of a microsecond since 1601 on Windows).
  std::int64_t modified = 0;
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file at `path` (links followed); one that does not
/// exist, or cannot be looked at, is a stamp of no file.
FileStamp stamp_of(const std::string& path);

}  // namespace hgbell
