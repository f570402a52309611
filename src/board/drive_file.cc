/*
 * Reads, merges and rewrites hgbell.env, which gives a folder for each DOS drive. For a run,
 * board_drives reads the text, parse_drive_file turns it into folders and warnings, and
 * combine_drives lays the environment over them. For a change, write_drive_file parses the text to
 * see what differs, and with_drive_lines edits it line by line. Both ways use parse_line and
 * drive_of, so a line is replaced only if it would be read as that drive's. The line helpers
 * return views into the text, which must outlive them.
 */
#include "board/drive_file.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "files/atomic_file.h"
#include "files/output_file.h"

namespace hgbell {

namespace {

constexpr std::string_view kDrivePrefix = "HGBELL_DRIVE_";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The drive letter that a variable's name stands for, or 0.
char drive_of(std::string_view name) {
  // The length is compared first, so back() has a character to return and HGBELL_DRIVE_CD is
  // refused. A lower-case letter gives 0 too.
  if (name.size() != kDrivePrefix.size() + 1 || name.substr(0, kDrivePrefix.size()) != kDrivePrefix) return 0;
  const char letter = name.back();
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

/// One line of the file, its line end taken off.
struct Setting {
  enum class Kind { kNothing, kVariable, kMalformed } kind = Kind::kNothing;
  std::string_view name;
  std::string_view value;
};

Setting parse_line(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.empty() || text.front() == '#' || text.front() == ';') return {};
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {Setting::Kind::kMalformed, {}, {}};
  const std::string_view name = trimmed(text.substr(0, equals));
  std::string_view value = trimmed(text.substr(equals + 1));
  // A blank inside the name makes the line malformed, as in "export HGBELL_DRIVE_C=/bbs".
  if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) return {Setting::Kind::kMalformed, {}, {}};
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
    // A lone quote is its own first and last character, so without the length check it would pass
    // as a quoted value.
    if (value.size() < 2 || value.back() != value.front()) return {Setting::Kind::kMalformed, {}, {}};
    value = value.substr(1, value.size() - 2);
  }
  return {Setting::Kind::kVariable, name, value};
}

/// The file's lines, each with its line end.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // When the last line has no LF, find gives npos and min turns that into size() - 1, so the
    // rest is taken whole. "A=1\nB" gives "A=1\n" (end 4) and then "B" (end 1).
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

/// NAME=FOLDER as the file's reader and systemd's both take it back.
std::string drive_line(char letter, const std::string& folder) {
  std::string line = std::string(kDrivePrefix) + letter + "=";
  // A folder with blanks, quotes or backslashes is put in the first kind of quote it does not
  // hold: /bbs/my files becomes '/bbs/my files', and /bbs/sysop's goes in double quotes.
  if (folder.find_first_of(" \t\"'\\") == std::string::npos) return line + folder;
  for (const char quote : {'\'', '"'}) {
    if (folder.find(quote) == std::string::npos) {
      line += quote;
      line += folder;
      line += quote;
      return line;
    }
  }
  return line + folder;
}

/// The whole of hgbell.env, or none when there is no such file.
std::optional<std::string> read_drive_file(FileSystem& files) {
  if (!files.look_at(kDriveFile)) return std::nullopt;
  const std::unique_ptr<InputFile> file = files.open_to_read(kDriveFile, kDriveFile);
  std::string text;
  char buffer[4096];
  while (const std::size_t got = file->read_at(buffer, sizeof buffer, static_cast<std::int64_t>(text.size()))) {
    text.append(buffer, got);
  }
  return text;
}

}  // namespace

DriveFile parse_drive_file(std::string_view text) {
  DriveFile file;
  int number = 0;
  for (const std::string_view whole : lines_of(text)) {
    // Comments and blank lines count too, so a warning gives the line's real place in the file.
    ++number;
    const std::string_view line = without_line_end(whole);
    const Setting setting = parse_line(line);
    const std::string where =
        "Line " + std::to_string(number) + " of " + kDriveFile + ", \"" + std::string(line) + "\", ";
    if (setting.kind == Setting::Kind::kMalformed) {
      file.warnings.push_back(where + "is not NAME=FOLDER: it is left out.");
    } else if (setting.kind == Setting::Kind::kVariable) {
      if (const char letter = drive_of(setting.name)) {
        // An empty value is kept, so that resolve_configured_path reports the variable as empty
        // and not as unset.
        file.folders[letter] = std::string(setting.value);
      } else {
        file.warnings.push_back(where + "names no drive (HGBELL_DRIVE_A to HGBELL_DRIVE_Z): it is left out.");
      }
    }
  }
  return file;
}

DriveMapping combine_drives(const DriveFolders& environment, const DriveFile& file) {
  DriveMapping mapping;
  mapping.warnings = file.warnings;
  for (const auto& [letter, folder] : file.folders) {
    const std::optional<std::string> set = environment(letter);
    // Equal values are not worth a message. The environment wins even when it is set to an empty
    // string.
    if (set && *set != folder) {
      mapping.overridden.push_back(std::string(kDrivePrefix) + letter + " is " + *set + ", from the environment (" +
                                   kDriveFile + " has " + folder + ")");
    }
  }
  // The function outlives both arguments, so it holds its own copies. The environment is asked
  // anew at each call.
  mapping.drives = [environment, folders = file.folders](char letter) -> std::optional<std::string> {
    if (std::optional<std::string> set = environment(letter)) return set;
    const auto found = folders.find(letter);
    if (found == folders.end()) return std::nullopt;
    return found->second;
  };
  return mapping;
}

DriveMapping board_drives(FileSystem& files) {
#ifdef _WIN32
  // Windows has its drives: hgbell.env has none to give.
  (void)files;
  return {drive_folders_from_environment(), {}, {}};
#else
  const std::optional<std::string> text = read_drive_file(files);
  return combine_drives(drive_folders_from_environment(), text ? parse_drive_file(*text) : DriveFile{});
#endif
}

std::string with_drive_lines(std::string_view text, const std::map<char, std::string>& folders) {
  // A single CR LF in the text is enough to make the added lines end so.
  const std::string_view line_end = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::string result;
  if (text.empty()) {
    result = "# The folders that the BBS sees as its drives, for hgbell in this folder.";
    result += line_end;
  }
  std::map<char, std::string> missing = folders;
  for (const std::string_view line : lines_of(text)) {
    const Setting setting = parse_line(without_line_end(line));
    // Comments, malformed lines and other names get 0, which is no drive's letter, so the search
    // below fails and they are copied unchanged.
    const char letter = setting.kind == Setting::Kind::kVariable ? drive_of(setting.name) : 0;
    const auto found = folders.find(letter);
    if (found == folders.end()) {
      result += line;
      continue;
    }
    result += drive_line(letter, found->second);
    result += line.substr(without_line_end(line).size());
    // Each line that sets this drive is rewritten, so an old folder in a later duplicate cannot
    // win; erasing the letter again does nothing.
    missing.erase(letter);
  }
  // Otherwise the first new line would be joined to an unfinished last line.
  if (!result.empty() && result.back() != '\n') result += line_end;
  for (const auto& [letter, folder] : missing) {
    result += drive_line(letter, folder);
    result += line_end;
  }
  return result;
}

bool write_drive_file(FileSystem& files, Acting acting, const std::map<char, std::string>& folders,
                      bool remove_leftovers) {
  const std::optional<std::string> text = read_drive_file(files);
  std::map<char, std::string> changed = folders;
  if (text) {
    for (const auto& [letter, folder] : parse_drive_file(*text).folders) {
      const auto found = changed.find(letter);
      // A drive that already reads as this folder is dropped, so its lines keep their spelling. If
      // none is left, the file is not touched.
      if (found != changed.end() && found->second == folder) changed.erase(found);
    }
  }
  if (changed.empty()) return false;
  const std::string target = files.final_target(kDriveFile, acting);
  if (remove_leftovers) AtomicFile::remove_leftovers(files, target);
  AtomicFile file(files, target, kDriveFile);
  file.out().write(with_drive_lines(text ? *text : std::string_view(), changed));
  file.commit();
  return true;
}

}  // namespace hgbell
