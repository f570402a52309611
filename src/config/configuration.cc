#include "config/configuration.h"

#include <algorithm>
#include <vector>

#include "files/atomic_file.h"
#include "board/dos_path.h"
#include "files/item_reader.h"
#include "files/line_writer.h"

namespace hgbell {

std::string* Configuration::line(int number) {
  std::string* lines[] = {&board_name,     &sysop_name, &sysop_alias, &cosysop_name, &cosysop_alias,
                          &user_file_path, &mono_path,  &ansi_path,   &search_text,  &sysop_text};
  return number >= 1 && number <= 10 ? lines[number - 1] : nullptr;
}

void Configuration::parse_choices() {
  search = parse_search_choice(search_text);
  sysops = parse_sysop_choice(sysop_text);
}

SearchChoice parse_search_choice(std::string_view text) {
  if (text == "R" || text == "r") return SearchChoice::kRealName;
  if (text == "A" || text == "a") return SearchChoice::kAlias;
  return SearchChoice::kNone;
}

SysopChoice parse_sysop_choice(std::string_view text) {
  return text == "N" || text == "n" ? SysopChoice::kLeaveOut : SysopChoice::kInclude;
}

std::string find_configuration_file(FileSystem& files) {
  FileInfo info;
  if (files.file_info(kConfigurationFile, &info)) return kConfigurationFile;
  std::vector<std::string> names;
  if (!files.list_folder(".", &names)) return kConfigurationFile;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (same_but_for_case(name, kConfigurationFile)) return name;
  }
  return kConfigurationFile;
}

Configuration read_configuration(FileSystem& files) {
  std::string name = find_configuration_file(files);
  ItemReader reader(files, name);
  // A Windows editor may have put one there; it would become part of the
  // board name, and a comma in the name would then shift every later line.
  reader.skip_byte_order_mark();
  Configuration config;
  for (int number = 1; number <= 10; ++number) *config.line(number) = reader.read_item();
  config.parse_choices();
  return config;
}

Configuration with_resolved_paths(FileSystem& files, Configuration config, const DriveFolders& drives) {
  for (std::string* path : {&config.user_file_path, &config.mono_path, &config.ansi_path}) {
    *path = resolve_configured_path(files, *path, drives);
  }
  return config;
}

void write_configuration(FileSystem& files, const Configuration& config, bool remove_leftovers) {
  const std::string name = find_configuration_file(files);
  if (remove_leftovers) AtomicFile::remove_leftovers(files, AtomicFile::resolve_links(files, name));
  AtomicFile file(files, name);
  LineWriter writer(file.out());
  for (int number = 1; number <= 10; ++number) writer.quoted_line(*config.line(number));
  file.commit();
}

bool name_one_file(FileSystem& files, const std::string& a, const std::string& b) {
  const std::string first = AtomicFile::resolve_links(files, a);
  const std::string second = AtomicFile::resolve_links(files, b);
  if (same_file(files, first, second)) return true;
  if (!same_but_for_case(base_name_of(first), base_name_of(second))) return false;
  const std::string first_folder = directory_of(first);
  const std::string second_folder = directory_of(second);
  return same_but_for_case(first_folder, second_folder) || same_file(files, first_folder, second_folder);
}

std::optional<BulletinClash> bulletin_clash(FileSystem& files, const Configuration& config) {
  // An empty path names no file: opening it says so.
  if (config.mono_path.empty() || config.ansi_path.empty()) return std::nullopt;
  if (name_one_file(files, config.mono_path, config.ansi_path)) {
    // The ANSI bulletin would be all that is left of the pair.
    return BulletinClash{config.ansi_path, "it is also the MONO bulletin " + config.mono_path};
  }
  // A run would overwrite its own settings with a bulletin.
  const std::string configuration = find_configuration_file(files);
  for (const std::string* path : {&config.mono_path, &config.ansi_path}) {
    if (name_one_file(files, *path, configuration)) {
      return BulletinClash{*path, std::string("it is the configuration file ") + kConfigurationFile};
    }
  }
  return std::nullopt;
}

}  // namespace hgbell
