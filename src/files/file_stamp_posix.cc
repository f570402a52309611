/*
 * Fills a stamp from a single stat call, so its size, time and identity come from one look.
 */
#include <sys/stat.h>

#include "files/file_stamp.h"

namespace hgbell {

FileStamp stamp_of(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  FileStamp stamp;
  stamp.exists = true;
  stamp.size = static_cast<std::int64_t>(info.st_size);
  // 2 s and 5 ns become 2000000005, in one comparable number.
  stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.file = static_cast<std::uint64_t>(info.st_ino);
  return stamp;
}

}  // namespace hgbell
