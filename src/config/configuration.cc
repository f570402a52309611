#include "config/configuration.h"

#include <algorithm>
#include <vector>

#include "files/atomic_file.h"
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

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string find_configuration_file(FileSystem& files) {
  FileInfo info;
  if (files.stat(kConfigurationFile, &info) == 0) return kConfigurationFile;
  std::vector<std::string> names;
  if (files.list_directory(".", &names) != 0) return kConfigurationFile;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (same_ignoring_case(name, kConfigurationFile)) return name;
  }
  return kConfigurationFile;
}

Configuration read_configuration(FileSystem& files) {
  std::string name = find_configuration_file(files);
  ItemReader reader(files, name);
  Configuration config;
  for (int number = 1; number <= 10; ++number) *config.line(number) = reader.read_item();
  config.parse_choices();
  return config;
}

void write_configuration(FileSystem& files, const Configuration& config) {
  AtomicFile file(files, find_configuration_file(files));
  LineWriter writer(file.out());
  for (int number = 1; number <= 10; ++number) writer.quoted_line(*config.line(number));
  file.commit();
}

}  // namespace hgbell
