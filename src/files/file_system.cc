#include "files/file_system.h"

namespace hgbell {

bool same_file(FileSystem& files, const std::string& a, const std::string& b) {
  FileInfo first;
  FileInfo second;
  if (files.stat(a, &first) != 0 || files.stat(b, &second) != 0) return false;
  return first.device == second.device && first.file == second.file;
}

FileSystem& system_file_system() {
  static FileSystem real;
  return real;
}

}  // namespace hgbell
