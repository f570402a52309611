#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "board/dos_path.h"
#include "config/configuration.h"
#include "support/temp_dir.h"

namespace hgbell::testing {

/// Answers 6 to 9 of a setup; the others are left empty.
inline Configuration answers(std::string users, std::string mono, std::string ansi, std::string search) {
  Configuration config;
  config.user_file_path = std::move(users);
  config.mono_path = std::move(mono);
  config.ansi_path = std::move(ansi);
  config.search_text = std::move(search);
  return config;
}

/// A board's tree in `dir`: bbs/MWORK/USERS.DAT and the folder bbs/DISPLAY,
/// with bbs as drive C: and no other drive.
inline DriveFolders board_tree(const TempDir& dir) {
  std::filesystem::create_directories("bbs/MWORK");
  std::filesystem::create_directories("bbs/DISPLAY");
  dir.write_file("bbs/MWORK/USERS.DAT", "");
  const std::string drive_c = dir.path() + "/bbs";
  return [drive_c](char letter) -> std::optional<std::string> {
    if (letter == 'C') return drive_c;
    return std::nullopt;
  };
}

}  // namespace hgbell::testing
