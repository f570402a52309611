#include "config/setup_checks.h"

#include <algorithm>

#include "base/run_error.h"

namespace hgbell {

namespace {

void add(std::vector<std::string>& warnings, std::string warning) {
  if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(std::move(warning));
}

}  // namespace

std::vector<std::string> setup_warnings(FileSystem& files, const Configuration& answers, const DriveFolders& drives) {
  std::vector<std::string> warnings;
  if (parse_search_choice(answers.search_text) == SearchChoice::kNone) {
    add(warnings, "Answer 9 is none of R, r, A and a: the bulletins will list no names.");
  }

  FileInfo info;
  if (answers.user_file_path.empty()) {
    add(warnings, "Answer 6 names no user file.");
  } else {
    try {
      const std::string user_file = resolve_configured_path(files, answers.user_file_path, drives);
      if (!files.look(user_file, &info)) {
        add(warnings, "The user file " + answers.user_file_path + " does not exist.");
      } else if (info.kind != FileInfo::Kind::kRegular) {
        add(warnings, "The user file " + answers.user_file_path + " is not a regular file.");
      }
    } catch (const RunError& error) {
      add(warnings, error.what());
    }
  }

  const struct {
    const char* number;
    const char* name;
    const std::string& path;
  } bulletins[] = {{"7", "MONO", answers.mono_path}, {"8", "ANSI", answers.ansi_path}};
  for (const auto& bulletin : bulletins) {
    if (bulletin.path.empty()) {
      add(warnings, std::string("Answer ") + bulletin.number + " names no " + bulletin.name + " bulletin.");
      continue;
    }
    try {
      const std::string path = resolve_configured_path(files, bulletin.path, drives);
      if (!files.look(directory_of(path), &info) || info.kind != FileInfo::Kind::kDirectory) {
        add(warnings,
            std::string("The folder of the ") + bulletin.name + " bulletin " + bulletin.path + " does not exist.");
      }
    } catch (const RunError& error) {
      add(warnings, error.what());
    }
  }
  return warnings;
}

}  // namespace hgbell
