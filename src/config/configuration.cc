/*
 * Finds, reads, resolves and writes the ten-line configuration. Reading fills the fields in line
 * order and then derives the search and sysop choices from their texts; writing follows the same
 * order and stores the texts, not the choices. Both locate the file with find_configuration_file,
 * so they follow the same rule for its name.
 */
#include "config/configuration.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "board/dos_path.h"
#include "files/atomic_file.h"
#include "files/item_reader.h"
#include "files/line_writer.h"

namespace hgbell {

std::string* Configuration::line(int number) {
  // This order is the file's line order for reading and writing alike, so swapping two entries
  // would misread existing files.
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
  // Any other text, an empty one included, gives kNone without an error.
  return SearchChoice::kNone;
}

SysopChoice parse_sysop_choice(std::string_view text) {
  return text == "N" || text == "n" ? SysopChoice::kLeaveOut : SysopChoice::kInclude;
}

std::string find_configuration_file(FileSystem& files) {
  if (files.look_at(kConfigurationFile)) return kConfigurationFile;
  std::optional<std::vector<std::string>> names = files.list_folder(".");
  if (!names) return kConfigurationFile;
  // Sorted, so that among several spellings the same one is picked whatever order the folder lists
  // them in: HGBELL.CFG comes before Hgbell.cfg.
  std::sort(names->begin(), names->end());
  for (const std::string& name : *names) {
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
  // The configuration is taken by value, so a caller that passes its own variable keeps the paths
  // as written there.
  for (std::string* path : {&config.user_file_path, &config.mono_path, &config.ansi_path}) {
    *path = resolve_configured_path(files, *path, drives);
  }
  return config;
}

void write_configuration(FileSystem& files, Acting acting, const Configuration& config, bool remove_leftovers) {
  const std::string name = find_configuration_file(files);
  const std::string target = files.final_target(name, acting);
  if (remove_leftovers) AtomicFile::remove_leftovers(files, target);
  AtomicFile file(files, target, name);
  LineWriter writer(file.out());
  for (int number = 1; number <= 10; ++number) writer.quoted_line(*config.line(number));
  file.commit();
}

}  // namespace hgbell
