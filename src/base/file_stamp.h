#pragma once

#include <cstdint>

namespace hgbell {

/// What tells one version of a file from the next: whether it is there, its
/// size, when it was last written (in nanoseconds) and which file it is (a
/// file put in its place by a rename is another). Any file system keeps
/// these, a network share and a DOS emulator's folder too. The watch takes
/// them of its files; the clock of the time zone's file.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t device = 0;
  std::uint64_t file = 0;

  bool operator==(const FileStamp&) const = default;
};

}  // namespace hgbell
