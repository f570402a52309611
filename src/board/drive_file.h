#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "board/dos_path.h"
#include "files/file_system.h"

namespace hgbell {

/// The file in the board's folder that maps its DOS drives, so that every
/// run finds them there, from a shell, cron or the service alike.
inline constexpr const char* kDriveFile = "hgbell.env";

/// What hgbell.env says: HGBELL_DRIVE_x=FOLDER lines, in the form systemd's
/// EnvironmentFile= reads (blanks around the name and the value, a value in
/// double or single quotes, # and ; comments, blank lines, CR LF or LF).
struct DriveFile {
  /// The folder of each drive letter it names (the last line wins).
  std::map<char, std::string> folders;
  /// A warning for each line that is not a drive's: an unknown name, or
  /// not NAME=VALUE at all; the line is left out.
  std::vector<std::string> warnings;
};

DriveFile parse_drive_file(std::string_view text);

/// The drives of a run: the environment's variables, else hgbell.env's.
struct DriveMapping {
  DriveFolders drives;
  /// hgbell.env's warnings.
  std::vector<std::string> warnings;
  /// A line for each drive that the environment and hgbell.env both give,
  /// differently: which one is used.
  std::vector<std::string> overridden;
};

/// `environment` over `file`.
DriveMapping combine_drives(const DriveFolders& environment, const DriveFile& file);

/// hgbell.env in the current folder, if there is one (a file that cannot
/// be read is RunError), under the environment's drives. On Windows, whose
/// drives are its own, the environment's alone (none).
DriveMapping board_drives(FileSystem& files);

/// `text` (an hgbell.env, or none) with a line NAME=FOLDER for each of
/// `folders`: a line that sets the same name is replaced where it stands,
/// the others are kept as they are, and new lines go at the end, ending as
/// the file's lines end.
std::string with_drive_lines(std::string_view text, const std::map<char, std::string>& folders);

/// Puts `folders` into hgbell.env (see with_drive_lines), replaced as
/// hgbell.cfg is; nothing when it holds them already. With
/// `remove_leftovers` (only while this folder's lock is held) the temporary
/// files that a killed setup left go first. Whether it wrote the file.
bool write_drive_file(FileSystem& files, Acting acting, const std::map<char, std::string>& folders,
                      bool remove_leftovers);

}  // namespace hgbell
