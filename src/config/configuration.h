#pragma once

#include <string>

#include "files/file_system.h"

namespace hgbell {

/// The ten settings of hgbell.cfg, by line, exactly as read: no limit,
/// default or validation.
struct Configuration {
  std::string board_name;      // 1
  std::string sysop_name;      // 2
  std::string sysop_alias;     // 3
  std::string cosysop_name;    // 4
  std::string cosysop_alias;   // 5
  std::string user_file_path;  // 6
  std::string mono_path;       // 7
  std::string ansi_path;       // 8
  std::string search_choice;   // 9: R/r real names, A/a aliases
  std::string sysop_choice;    // 10: N/n leaves the SysOp rows out

  /// The ten settings in file order.
  std::string* line(int number);
};

/// The configuration file's name, and how messages spell it.
inline constexpr const char* kConfigurationFile = "hgbell.cfg";

/// Reads hgbell.cfg in the current directory item by item. When no file of
/// exactly that name exists, one whose name differs only in letter case
/// (HGBELL.CFG, as DOS tools write it) is read instead. Throws RunError for
/// a missing file or fewer than ten items.
Configuration read_configuration(FileSystem& files);

/// The name under which the configuration file exists in the current
/// directory, or the exact name when none does.
std::string find_configuration_file(FileSystem& files);

}  // namespace hgbell
