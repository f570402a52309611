/*
 * Makes a stamp from one file_info look, following links; a failed look gives the default stamp.
 */
#include "files/file_stamp.h"

namespace hgbell {

FileStamp stamp_of(FileSystem& files, const std::string& path) {
  FileInfo info;
  if (!files.file_info(path, &info)) return {};
  return {true, info.size, info.modified, info.device, info.file};
}

}  // namespace hgbell
