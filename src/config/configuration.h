#pragma once

#include <string>
#include <string_view>

#include "board/dos_path.h"
#include "files/file_system.h"

namespace hgbell {

/// Which name of each caller is listed (line 9): R or r real names, A or a
/// aliases, anything else neither (the bulletins then list no names).
enum class SearchChoice { kRealName, kAlias, kNone };
/// Whether the SysOp and Co-SysOp rows stay in the bulletins (line 10):
/// only exactly N or n leaves them out.
enum class SysopChoice { kInclude, kLeaveOut };

SearchChoice parse_search_choice(std::string_view text);
SysopChoice parse_sysop_choice(std::string_view text);

/// The ten settings of hgbell.cfg, by line, exactly as read: no limit,
/// default or validation. The two choices are also held interpreted, so no
/// step compares their letters itself.
struct Configuration {
  std::string board_name;      // 1
  std::string sysop_name;      // 2
  std::string sysop_alias;     // 3
  std::string cosysop_name;    // 4
  std::string cosysop_alias;   // 5
  std::string user_file_path;  // 6
  std::string mono_path;       // 7
  std::string ansi_path;       // 8
  std::string search_text;     // 9
  std::string sysop_text;      // 10
  SearchChoice search = SearchChoice::kNone;
  SysopChoice sysops = SysopChoice::kInclude;

  /// The ten texts in file order.
  std::string* line(int number);
  const std::string* line(int number) const { return const_cast<Configuration*>(this)->line(number); }
  /// Interprets lines 9 and 10 into `search` and `sysops`.
  void parse_choices();
};

/// The configuration file's name, and how messages spell it.
inline constexpr const char* kConfigurationFile = "hgbell.cfg";

/// Reads hgbell.cfg in the current directory item by item. When no file of
/// exactly that name exists, one whose name differs only in letter case
/// (HGBELL.CFG, as DOS tools write it) is read instead. Throws RunError for
/// a missing file or fewer than ten items.
Configuration read_configuration(FileSystem& files);

/// The configuration with its three paths (lines 6 to 8) made paths of this
/// machine, as a DOS machine means them (see resolve_configured_path).
Configuration with_resolved_paths(FileSystem& files, Configuration config, const DriveFolders& drives);

/// Replaces hgbell.cfg with the ten texts as quoted lines. An existing
/// HGBELL.CFG (as DOS tools name it) is replaced under its name, a link
/// followed as `acting` may follow it. With
/// `remove_leftovers` (only while this folder's lock is held, so that no
/// other setup's file in progress is among them) the temporary files that a
/// killed setup left beside it go first. RunError when it cannot.
void write_configuration(FileSystem& files, Acting acting, const Configuration& config, bool remove_leftovers);

/// The name under which the configuration file exists in the current
/// directory, or the exact name when none does.
std::string find_configuration_file(FileSystem& files);

}  // namespace hgbell
