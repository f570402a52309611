#include <algorithm>

#include "files/dos_path.h"

namespace hgbell {

namespace {
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

bool same_but_for_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

DriveFolders drive_folders_from_environment() {
  // Windows has its drives: no HGBELL_DRIVE_x stands in for them.
  return [](char) -> std::optional<std::string> { return std::nullopt; };
}

std::string resolve_configured_path(FileSystem&, const std::string& configured, const DriveFolders&) {
  // C:\..., \ and / and any letter case are the file system's own here.
  return configured;
}

}  // namespace hgbell
