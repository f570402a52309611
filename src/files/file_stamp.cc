/*
 * Fills a file's stamp from a single look, so its values belong together.
 */
#include "files/file_stamp.h"

namespace hgbell {

FileStamp stamp_of(FileSystem& files, const std::string& path) {
  const std::optional<FileInfo> info = files.look_at(path);
  if (!info) return {};
  // Positional: this order must match FileStamp's members.
  return {true, info->size, info->modified, info->id.device, info->id.file};
}

}  // namespace hgbell
