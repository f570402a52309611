#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "board/drive_file.h"
#include "config/configuration.h"
#include "run/preflight.h"

namespace hgbell {

namespace {

/// The user other than root who owns what is at `path`, if any.
std::optional<std::uint32_t> other_owner(FileSystem& files, const std::string& path) {
  const std::optional<FileInfo> info = files.look_at(path);
  if (!info || !info->owner || info->owner->user == 0) return std::nullopt;
  return info->owner->user;
}

}  // namespace

bool open_to_others(FileSystem& files, const std::string& path) {
  const std::optional<FileInfo> info = files.look_at(path);
  return info && info->kind == FileInfo::Kind::kRegular && (info->permissions & 022) != 0;
}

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
  const std::string folder = files.current_folder();
  const std::string what = "cannot run as root in " + (folder.empty() ? std::string("this folder") : folder);
  if (!owner) {
    // What others may write could name any file of the system for root to
    // replace, as OpenSSH's StrictModes refuses such a file.
    for (const std::string& name : {find_configuration_file(files), std::string(kDriveFile)}) {
      if (!open_to_others(files, name)) continue;
      std::string reason = name;
      reason += " may be written by its group or others, and so name any file for root to replace; ";
      reason += "make it root's alone: chmod go-w " + name;
      throw RunError(what, reason);
    }
    return;
  }
  const std::string user = login_name(*owner);
  throw RunError(
      what, std::string(whose) + " belongs to " + user + "; run hgbell as that user: sudo -u " + user + " " + command);
}

}  // namespace hgbell
