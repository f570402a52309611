#include "config/setup_checks.h"

#include <algorithm>

#include "base/run_error.h"

namespace hgbell {

namespace {

void add(std::vector<std::string>& warnings, std::string warning) {
  if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(std::move(warning));
}

// The title line of the bulletins is a blank, the board name, " - Who
// Called Recently on ", the date the BBS puts for @SYSTEMDATE@ (MM/DD/YY)
// and a full stop. Up to 79 columns it stays one row of an 80-column
// screen; the 80th would move the cursor on and leave an empty row.
constexpr std::size_t kTitleFits = 79 - (1 + 26 + 8 + 1);

/// Where a path was looked for (`host`), when this machine's form of it is
/// not the path as written: a DOS path, or a name found in another case.
std::string looked_for(const std::string& configured, const std::string& resolved, const std::string& host) {
  return resolved == configured ? "" : " (looked for " + host + ")";
}

}  // namespace

std::vector<std::string> setup_warnings(FileSystem& files, const Configuration& answers, const DriveFolders& drives) {
  std::vector<std::string> warnings;
  if (answers.board_name.size() > kTitleFits) {
    add(warnings, "The board name has " + std::to_string(answers.board_name.size()) + " characters; " +
                      std::to_string(kTitleFits) + " fit on the bulletins' title line before it wraps at 80 columns.");
  }
  const struct {
    const char* number;
    const char* what;
    const std::string& name;
  } names[] = {{"2", "the SysOp's real name", answers.sysop_name},
               {"3", "the SysOp's alias", answers.sysop_alias},
               {"4", "the Co-SysOp's real name", answers.cosysop_name},
               {"5", "the Co-SysOp's alias", answers.cosysop_alias}};
  if (parse_sysop_choice(answers.sysop_text) == SysopChoice::kLeaveOut) {
    for (const auto& name : names) {
      const bool leading = !name.name.empty() && name.name.front() == ' ';
      const bool trailing = !name.name.empty() && name.name.back() == ' ';
      if (!leading && !trailing) continue;
      add(warnings, std::string("Answer ") + name.number + ", " + name.what + " \"" + name.name + "\", " +
                        (leading ? (trailing ? "begins and ends" : "begins") : "ends") +
                        " with a blank: names are compared exactly, so the SysOp filter will not match it.");
    }
  }
  if (parse_search_choice(answers.search_text) == SearchChoice::kNone) {
    add(warnings, "Answer 9 is none of R, r, A and a: the bulletins will list no names.");
  }

  FileInfo info;
  if (answers.user_file_path.empty()) {
    add(warnings, "Answer 6 names no user file.");
  } else {
    try {
      const std::string user_file = resolve_configured_path(files, answers.user_file_path, drives);
      if (!files.file_info(user_file, &info)) {
        add(warnings, "The user file " + answers.user_file_path + " does not exist" +
                          looked_for(answers.user_file_path, user_file, user_file) + ".");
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
      const std::string folder = directory_of(path);
      if (!files.file_info(folder, &info) || info.kind != FileInfo::Kind::kDirectory) {
        add(warnings, std::string("The folder of the ") + bulletin.name + " bulletin " + bulletin.path +
                          " does not exist" + looked_for(bulletin.path, path, folder) + ".");
      }
    } catch (const RunError& error) {
      add(warnings, error.what());
    }
  }
  return warnings;
}

}  // namespace hgbell
