#include "board/dos_path.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/run_error.h"

namespace hgbell {

namespace {
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

#ifdef _WIN32

/// Whether Windows reads the path's names without their trailing dots and
/// blanks: \\?\ asks it to take the path as it stands.
bool read_as_dos_reads(const std::string& path) {
  return path.rfind("\\\\?\\", 0) != 0;
}

#else

/// A DOS path (C:\...) is read as DOS reads it; a path of this machine
/// may hold names that end in a dot.
bool read_as_dos_reads(const std::string& path) {
  return drive_letter_of(path).has_value();
}

#endif

}  // namespace

std::string with_names_as_dos_reads(const std::string& path) {
  if (!read_as_dos_reads(path)) return path;
  std::string read;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    std::string name = path.substr(start, end - start);
    const std::size_t kept = name.find_last_not_of(". ");
    if (kept != std::string::npos) name.erase(kept + 1);
    read += name;
    if (end < path.size()) read += path[end];
    start = end + 1;
  }
  return read;
}

std::optional<char> drive_letter_of(const std::string& configured) {
  if (configured.size() >= 2 && is_letter(configured[0]) && configured[1] == ':') return upper(configured[0]);
  return std::nullopt;
}

bool same_but_for_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

#ifdef _WIN32

DriveFolders drive_folders_from_environment() {
  // Windows has its drives: no HGBELL_DRIVE_x stands in for them.
  return [](char) -> std::optional<std::string> { return std::nullopt; };
}

std::string resolve_configured_path(FileSystem&, const std::string& configured, const DriveFolders&) {
  // C:\..., \ and / and any letter case are the file system's own here; the
  // names are made what Windows opens, so that the run compares those.
  return with_names_as_dos_reads(configured);
}

#else

namespace {

std::vector<std::string> names_of(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

DriveFolders drive_folders_from_environment() {
  return [](char letter) -> std::optional<std::string> {
    const std::string name = std::string("HGBELL_DRIVE_") + upper(letter);
    const char* folder = std::getenv(name.c_str());
    if (folder == nullptr) return std::nullopt;
    // Set but empty is kept, so that the error can say so.
    return std::string(folder);
  };
}

std::string resolve_configured_path(FileSystem& files, const std::string& configured, const DriveFolders& drives) {
  if (configured.empty()) return configured;
  // \\server\share\... would become //server/share/..., a folder of this
  // machine that is not the share.
  if (configured.rfind("\\\\", 0) == 0) throw RunError("cannot use " + configured, "UNC paths are not supported");
  std::string path = with_names_as_dos_reads(configured);
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string base;  // empty: the current folder
  bool on_drive = false;
  if (const std::optional<char> drive = drive_letter_of(path)) {
    const char letter = *drive;
    const std::string variable = std::string("HGBELL_DRIVE_") + letter;
    const std::optional<std::string> folder = drives(letter);
    if (!folder) {
      throw RunError(configured + " is a DOS path",
                     "set " + variable + " to the folder that the BBS sees as drive " + letter + ":");
    }
    if (folder->empty()) {
      throw RunError(configured + " is a DOS path",
                     variable + " is empty: set it to the folder that the BBS sees as drive " + letter + ":");
    }
    base = *folder;
    on_drive = true;
    path.erase(0, 2);  // C:NAME and C:\NAME alike start at the drive's folder
  } else if (path.front() == '/') {
    base = "/";
  }

  // The names below `base`; those from `missing` on were not found, so the
  // names after them are not looked for.
  std::vector<std::string> parts;
  std::size_t missing = std::string::npos;
  const auto folder_of = [&](std::size_t count) {
    std::string folder = base;
    for (std::size_t i = 0; i < count; ++i) folder = joined(folder, parts[i]);
    return folder;
  };
  for (const std::string& name : names_of(path)) {
    if (on_drive && (name == "." || name == "..")) {
      // DOS never climbs above a drive's root: C:\.. is C:\.
      if (name == ".." && !parts.empty()) parts.pop_back();
      if (missing != std::string::npos && missing >= parts.size()) missing = std::string::npos;
      continue;
    }
    std::string entry = name;
    const std::string folder = folder_of(parts.size());
    if (missing == std::string::npos && name != "." && name != ".." &&
        !files.look_at(joined(folder, name), Links::kRefuse)) {
      std::vector<std::string> matches;
      if (std::optional<std::vector<std::string> > entries = files.list_folder(folder.empty() ? "." : folder)) {
        std::sort(entries->begin(), entries->end());
        for (const std::string& candidate : *entries) {
          if (same_but_for_case(candidate, name)) matches.push_back(candidate);
        }
      }
      if (matches.size() > 1) {
        throw RunError("cannot find " + configured, "\"" + matches[0] + "\" and \"" + matches[1] + "\" in " +
                                                        (folder.empty() ? "." : folder) + " both match \"" + name +
                                                        "\"");
      }
      if (matches.empty()) {
        missing = parts.size();
      } else {
        entry = matches[0];
      }
    }
    parts.push_back(entry);
  }
  const std::string resolved = folder_of(parts.size());
  return resolved.empty() ? "." : resolved;
}

#endif

}  // namespace hgbell
