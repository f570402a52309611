#include <pwd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "board/drive_file.h"
#include "config/configuration.h"
#include "run/preflight.h"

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

/// The user other than root who owns what is at `path`, if any.
std::optional<std::uint32_t> other_owner(FileSystem& files, const std::string& path) {
  const std::optional<FileInfo> info = files.look_at(path);
  if (!info || !info->owner || info->owner->user == 0) return std::nullopt;
  return info->owner->user;
}

}  // namespace

void refuse_root_for_another_user(FileSystem& files, Acting acting, const std::string& command) {
  if (acting != Acting::kAsRoot) return;
  const char* whose = "the folder";
  std::optional<std::uint32_t> owner = other_owner(files, ".");
  if (!owner) {
    whose = "hgbell.cfg";
    owner = other_owner(files, find_configuration_file(files));
  }
  if (!owner) {
    // Its folders would stand for drives of the paths that hgbell.cfg names.
    whose = kDriveFile;
    owner = other_owner(files, kDriveFile);
  }
  if (!owner) return;
  const std::string user = user_called(*owner);
  const std::string folder = files.current_folder();
  throw RunError(
      "cannot run as root in " + (folder.empty() ? std::string("this folder") : folder),
      std::string(whose) + " belongs to " + user + "; run hgbell as that user: sudo -u " + user + " " + command);
}

}  // namespace hgbell
