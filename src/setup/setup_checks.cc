#include "setup/setup_checks.h"

#include <algorithm>
#include <optional>

#include "base/cp437.h"
#include "base/run_error.h"
#include "console/line_input.h"
#include "run/collisions.h"
#include "run/run_paths.h"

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

/// "begins", "ends", "begins and ends" with a blank, or none.
const char* blank_at_ends(const std::string& text) {
  const bool leading = !text.empty() && text.front() == ' ';
  const bool trailing = !text.empty() && text.back() == ' ';
  if (!leading && !trailing) return nullptr;
  return leading ? (trailing ? "begins and ends" : "begins") : "ends";
}

// How to give a text so that it is read as characters, in this platform's
// words: a file saved as UTF-8 is read so everywhere.
#ifdef _WIN32
constexpr const char* kKeyboardCure =
    "Type the answers at the console, or save them as UTF-8 in Notepad and give "
    "that file: hgbell setup < ANSWERS.TXT.";
constexpr const char* kFileCure =
    "Save the answers file as UTF-8 in Notepad (Save As, Encoding: UTF-8) and run setup again.";
#else
constexpr const char* kKeyboardCure = "Run setup again with LANG=C.UTF-8, in a terminal that sends UTF-8.";
constexpr const char* kFileCure = "Save the answers file as UTF-8 and run setup again.";
#endif

}  // namespace

std::string kept_bytes_warning(int number, const std::string& text, bool keyboard) {
  const bool upper =
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (number < 1 || number > 5 || !upper) return "";
  // Quoted as the bytes are, which a screen shows as code page 437 does,
  // and named by code point for a log that shows them otherwise.
  std::string named;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    named += byte < 0x80 ? std::string(1, c) : "<" + cp437::code_point_name(cp437::character_of(byte)) + ">";
  }
  return "Answer " + std::to_string(number) +
         " keeps bytes that could not be read as characters, as they came: callers will see \"" + text + "\" (" +
         named + "). " + (keyboard ? kKeyboardCure : kFileCure);
}

std::vector<std::string> typing_warnings(const Configuration& answers, const AnswerTyping& typing) {
  std::vector<std::string> warnings;
  for (int number = 1; number <= 10; ++number) {
    const std::size_t length = typing.cut_from[static_cast<std::size_t>(number - 1)];
    if (length == 0) continue;
    warnings.push_back("Answer " + std::to_string(number) + " had " + std::to_string(length) +
                       " characters; only its first " + std::to_string(kMaxLineLength) + " were kept.");
  }
  for (int number = 1; number <= 10; ++number) {
    if (!typing.kept_bytes[static_cast<std::size_t>(number - 1)]) continue;
    std::string warning = kept_bytes_warning(number, *answers.line(number), typing.keyboard);
    if (!warning.empty()) warnings.push_back(std::move(warning));
  }
  return warnings;
}

std::vector<std::string> setup_warnings(FileSystem& files, Acting acting, const Configuration& answers,
                                        const DriveFolders& drives) {
  std::vector<std::string> warnings;
  if (answers.board_name.size() > kTitleFits) {
    add(warnings, "The board name has " + std::to_string(answers.board_name.size()) + " characters; " +
                      std::to_string(kTitleFits) + " fit on the bulletins' title line before it wraps at 80 columns.");
  }
  // Answers with a blank at their start or end, which the sysop cannot
  // see on the screen: each says what the blank then does.
  const auto warn_of_blanks = [&](const char* number, const char* what, const std::string& text,
                                  const char* consequence, const std::string& kept) {
    if (const char* where = blank_at_ends(kept)) {
      add(warnings, std::string("Answer ") + number + ", " + what + " \"" + text + "\", " + where + " with a blank" +
                        consequence);
    }
  };
  if (parse_sysop_choice(answers.sysop_text) == SysopChoice::kLeaveOut) {
    constexpr const char* kFilter = ": names are compared exactly, so the SysOp filter will not match it.";
    warn_of_blanks("2", "the SysOp's real name", answers.sysop_name, kFilter, answers.sysop_name);
    warn_of_blanks("3", "the SysOp's alias", answers.sysop_alias, kFilter, answers.sysop_alias);
    warn_of_blanks("4", "the Co-SysOp's real name", answers.cosysop_name, kFilter, answers.cosysop_name);
    warn_of_blanks("5", "the Co-SysOp's alias", answers.cosysop_alias, kFilter, answers.cosysop_alias);
  }
  if (parse_search_choice(answers.search_text) == SearchChoice::kNone) {
    add(warnings, "Answer 9 is none of R, r, A and a: the bulletins will list no names.");
  }
  constexpr const char* kInName = ", which is then part of the file's name.";
  const struct {
    const char* number;
    const char* what;
    const std::string& path;
  } paths[] = {{"6", "the user file", answers.user_file_path},
               {"7", "the MONO bulletin", answers.mono_path},
               {"8", "the ANSI bulletin", answers.ansi_path}};
  for (const auto& path : paths) {
    // The answer is kept as typed; what a run opens is the name as read.
    const std::string read = with_names_as_dos_reads(path.path);
    if (read != path.path) {
      add(warnings, std::string("Answer ") + path.number + ", " + path.what + " \"" + path.path +
                        "\", has a name ending in a dot or a blank, which DOS and Windows drop: it names \"" + read +
                        "\".");
    }
    warn_of_blanks(path.number, path.what, path.path, kInName, read);
  }

  if (answers.user_file_path.empty()) {
    add(warnings, "Answer 6 names no user file.");
  } else {
    try {
      const std::string user_file = resolve_configured_path(files, answers.user_file_path, drives);
      const std::optional<FileInfo> info = files.look_at(user_file);
      if (!info) {
        add(warnings, "The user file " + answers.user_file_path + " does not exist" +
                          looked_for(answers.user_file_path, user_file, user_file) + ".");
      } else if (info->kind != FileInfo::Kind::kRegular) {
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
      const std::optional<FileInfo> info = files.look_at(folder);
      if (!info || info->kind != FileInfo::Kind::kDirectory) {
        add(warnings, std::string("The folder of the ") + bulletin.name + " bulletin " + bulletin.path +
                          " does not exist" + looked_for(bulletin.path, path, folder) + ".");
      }
    } catch (const RunError& error) {
      add(warnings, error.what());
    }
  }

  try {
    Configuration resolved = answers;
    resolved.mono_path = resolve_configured_path(files, answers.mono_path, drives);
    resolved.ansi_path = resolve_configured_path(files, answers.ansi_path, drives);
    if (const std::optional<BulletinClash> clash = bulletin_clash(find_run_paths(files, resolved, acting))) {
      add(warnings,
          "A run will refuse to write the bulletins: cannot create " + clash->path + ": " + clash->reason + ".");
    }
  } catch (const RunError&) {
    // Said above, by the bulletin it concerns.
  }
  return warnings;
}

}  // namespace hgbell
