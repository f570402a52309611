#include "files/file_system.h"

#include <cerrno>

#include "base/run_error.h"
#include "ending/system_clock.h"

namespace hgbell {

void FileSystem::fail(const char* doing, const std::string& name, int error) {
  std::string what = std::string("cannot ") + doing;
  if (!name.empty()) what += " " + name;
  throw RunError::from_errno(what, error);
}

void FileSystem::refuse_unless_regular(FileInfo::Kind kind, const std::string& label) {
  if (kind == FileInfo::Kind::kRegular) return;
  if (kind == FileInfo::Kind::kDirectory) fail("open", label, EISDIR);
  if (kind == FileInfo::Kind::kDevice) throw RunError("cannot open " + label, "a device, not a file");
  throw RunError("cannot open " + label, "not a regular file");
}

std::string FileSystem::final_target(const std::string& path, Acting acting) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    const std::optional<FileInfo> info = look_at(current, Links::kRefuse);
    if (!info || info->kind != FileInfo::Kind::kSymbolicLink) return current;
    // Another user's link could point root's writes at any file of the
    // system (a shell's start-up file): root follows only its own.
    if (acting == Acting::kAsRoot && info->owner && info->owner->user != 0) {
      const std::string link = current == path ? "it is" : "it leads to " + current + ",";
      throw RunError("cannot create " + path, link + " another user's symbolic link, which root does not follow");
    }
    if (info->link.empty()) return current;
    current = is_absolute_path(info->link) ? info->link : sibling_of(current, info->link);
  }
  return current;  // a loop: the open that follows reports it
}

bool same_file(FileSystem& files, const std::string& a, const std::string& b) {
  const std::optional<FileInfo> first = files.look_at(a);
  if (!first) return false;
  const std::optional<FileInfo> second = files.look_at(b);
  // What has no identity (on Windows a device such as CON, or a pipe) is
  // not taken for any other file.
  return second && first->id.known() && first->id == second->id;
}

FileSystem& system_file_system(Acting acting) {
  static RealFileSystem as_user(system_clock(), Acting::kAsUser);
  static RealFileSystem as_root(system_clock(), Acting::kAsRoot);
  return acting == Acting::kAsRoot ? as_root : as_user;
}

}  // namespace hgbell
