#pragma once

#include <string>

#include "files/file_system.h"

namespace hgbell::work_files {

inline constexpr const char* kName = "hgbwname.dat";
inline constexpr const char* kLocation = "hgbwloca.dat";
inline constexpr const char* kFirstCall = "hgbwcalf.dat";
inline constexpr const char* kCallsToday = "hgbwcalt.dat";
inline constexpr const char* kLastCall = "hgbwcall.dat";
inline constexpr const char* kListing = "hgbwout.dat";
inline constexpr const char* kSorted = "hgbwsort.dat";

/// Refuses (RunError) a user file (config line 6) that is one of the seven
/// work files in the current directory (same device and inode): the run
/// would delete it before the scan and again at the end.
void refuse_as_user_file(FileSystem& files, const std::string& user_file_path);
/// Removes the seven work files an earlier run may have left; missing ones are fine.
void remove_stale(FileSystem& files);
/// Deletes the seven work files in order; a missing one is a RunError (the files after it stay).
void delete_all(FileSystem& files);

}  // namespace hgbell::work_files
