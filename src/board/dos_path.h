#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/file_system.h"

namespace hgbell {

/// The folder of this machine that the BBS sees as a drive, by its letter
/// (A to Z), if one is given.
using DriveFolders = std::function<std::optional<std::string>(char letter)>;

/// The drives named by the environment: HGBELL_DRIVE_C gives the folder of C:.
DriveFolders drive_folders_from_environment();

/// The path with each of its names as DOS and Windows read it: without the
/// dots and blanks at its end, which both drop ("X.BBS.", "X.BBS " and
/// "X.BBS. . " are X.BBS), so that two spellings of one file are one name
/// before names are compared, looked up or created. A name of dots and
/// blanks alone ("." and ".." among them) keeps its meaning. Only paths
/// read so are changed: every path on Windows but a \\?\ one, which Windows
/// takes as written; elsewhere a DOS path (one that names a drive,
/// C:\...), as a Unix path may hold such names.
std::string with_names_as_dos_reads(const std::string& path);

/// A path from the configuration, which a DOS board's files name as DOS
/// does, made a path of this machine: a backslash separates folders as a
/// slash does; a drive letter and colon (C:\...) stand for the folder that
/// `drives` gives for that letter, whose names are read as DOS reads them
/// (with_names_as_dos_reads); and each folder and file name is looked
/// up as written first and, where no entry has exactly that name, as the one
/// entry whose name differs from it only in letter case. A name that no entry
/// matches stays as written (a bulletin not made yet is created so).
/// Throws RunError for a drive without its folder, or a name that two
/// entries match in other cases and none exactly. On Windows the path is
/// the system's own, and only its names are read as Windows reads them.
std::string resolve_configured_path(FileSystem& files, const std::string& configured, const DriveFolders& drives);

/// The drive (its letter in upper case) at which a DOS path starts, as
/// C:\... and C:NAME do; none for any other path.
std::optional<char> drive_letter_of(const std::string& configured);

/// Whether two names are the same but for the case of their ASCII letters.
bool same_but_for_case(const std::string& a, const std::string& b);

}  // namespace hgbell
