#include <pwd.h>

#include <string>
#include <vector>

#include "run/preflight.h"
#include "base/run_error.h"

namespace hgbell {

namespace {

/// The user's login name, or #<number> (as sudo -u takes it) for a number
/// with no name.
std::string user_called(std::uint32_t user) {
  std::vector<char> buffer(4096);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "#" + std::to_string(user);
}

}  // namespace

void refuse_root_for_another_user(FileSystem& files, const std::string& command) {
  if (!files.acting_as_root()) return;
  FileInfo info;
  const char* whose = nullptr;
  if (files.file_info(".", &info) && info.owner != 0) {
    whose = "the folder";
  } else if (files.file_info(find_configuration_file(files), &info) && info.owner != 0) {
    whose = "hgbell.cfg";
  }
  if (whose == nullptr) return;
  const std::string user = user_called(info.owner);
  const std::string folder = current_folder();
  throw RunError(
      "cannot run as root in " + (folder.empty() ? std::string("this folder") : folder),
      std::string(whose) + " belongs to " + user + "; run hgbell as that user: sudo -u " + user + " " + command);
}

}  // namespace hgbell
