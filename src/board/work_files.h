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
/// The seven, in the order they are deleted.
inline constexpr const char* kAll[] = {kName, kLocation, kFirstCall, kCallsToday, kLastCall, kListing, kSorted};

/// Removes the seven work files an earlier run may have left; missing ones are fine.
void remove_stale(FileSystem& files);
/// Deletes the seven work files in order; a missing one is a RunError (the files after it stay).
void delete_all(FileSystem& files);

}  // namespace hgbell::work_files
