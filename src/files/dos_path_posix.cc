/*
 * Turns a path as DOS writes it into one of this machine, walking it from left to right. A drive
 * letter is first exchanged for the folder that the `drives` callback gives, which becomes the
 * start of the result. Each further name is looked up in the result so far and added to it, so
 * letter case is settled one folder at a time and a later lookup depends on the earlier ones.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/run_error.h"
#include "files/dos_path.h"

namespace hgbell {

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::vector<std::string> names_of(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further slash, npos is cut to the path's length, so the last name is taken too.
    // For "a//b" the pieces are "a", an empty one that is dropped, and "b"; start is then 5, past
    // the size of 4, and the loop ends.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

std::string joined(const std::string& folder, const std::string& name) {
  // An empty folder is the current one: a slash put before the name would make it a path from the
  // root.
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

DriveFolders drive_folders_from_environment() {
  return [](char letter) -> std::optional<std::string> {
    const std::string name = std::string("HGBELL_DRIVE_") + upper(letter);
    const char* folder = std::getenv(name.c_str());
    // An empty value counts as unset, or the drive would silently become the current folder.
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::string(folder);
  };
}

std::string resolve_configured_path(FileSystem& files, const std::string& configured, const DriveFolders& drives) {
  if (configured.empty()) return configured;
  std::string path = configured;
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string resolved;  // empty: the current folder
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
    const char letter = upper(path[0]);
    const std::optional<std::string> folder = drives(letter);
    if (!folder) {
      throw RunError(configured + " is a DOS path", std::string("set HGBELL_DRIVE_") + letter +
                                                        " to the folder that the BBS sees as drive " + letter + ":");
    }
    resolved = *folder;
    path.erase(0, 2);  // C:NAME and C:\NAME alike start at the drive's folder
  } else if (path.front() == '/') {
    resolved = "/";
  }

  bool found = true;  // every folder so far exists: the names below it may be looked for
  for (const std::string& name : names_of(path)) {
    std::string entry = name;
    FileInfo info;
    // The folder is listed only when the name as written is not found, so an exact name wins over
    // others that differ in case.
    if (found && name != "." && name != ".." && !files.look(joined(resolved, name), &info, Links::kRefuse)) {
      std::vector<std::string> entries;
      std::vector<std::string> matches;
      if (files.list_folder(resolved.empty() ? "." : resolved, &entries)) {
        // Sorted so that the error below names the same two entries on every run, whatever order
        // the folder lists them in.
        std::sort(entries.begin(), entries.end());
        for (const std::string& candidate : entries) {
          if (same_but_for_case(candidate, name)) matches.push_back(candidate);
        }
      }
      if (matches.size() > 1) {
        throw RunError("cannot find " + configured, "\"" + matches[0] + "\" and \"" + matches[1] + "\" in " +
                                                        (resolved.empty() ? "." : resolved) + " both match \"" + name +
                                                        "\"");
      }
      if (matches.empty()) {
        // With C: as /bbs holding only "text", C:\TEXT\NEW\A.TXT becomes /bbs/text/NEW/A.TXT:
        // "NEW" is missing, so "A.TXT" is added without a lookup.
        found = false;
      } else {
        entry = matches[0];
      }
    }
    resolved = joined(resolved, entry);
  }
  return resolved.empty() ? "." : resolved;
}

}  // namespace hgbell
