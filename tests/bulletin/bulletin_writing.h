#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "files/atomic_file.h"
#include "support/bulletin_shape.h"
#include "support/temp_dir.h"

namespace hgbell::testing {

/// One bulletin written to the file its configured path finally names, as
/// the run writes it.
inline void write_mono_file(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                            std::int64_t different_callers) {
  AtomicFile file(files, files.final_target(config.mono_path, Acting::kAsUser), config.mono_path);
  write_mono_bulletin(file.out(), config, listing, different_callers);
  file.commit();
}

inline void write_ansi_file(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                            std::int64_t different_callers) {
  AtomicFile file(files, files.final_target(config.ansi_path, Acting::kAsUser), config.ansi_path);
  write_ansi_bulletin(file.out(), config, listing, different_callers);
  file.commit();
}

/// The bulletin of `kind` written for `config` to its path in `dir`, taken apart.
inline BulletinShape written_shape(BulletinKind kind, const TempDir& dir, const Configuration& config,
                                   const OrderedListing& listing, std::int64_t different_callers) {
  const bool mono = kind == BulletinKind::kMono;
  (mono ? write_mono_file : write_ansi_file)(system_file_system(), config, listing, different_callers);
  return inspect_bulletin(dir.read_file(mono ? config.mono_path : config.ansi_path), kind, config.board_name,
                          config.search_text);
}

/// Both bulletin writers, each writing an empty bulletin of board "B" to
/// the path it is given.
struct BulletinWriter {
  const char* name;
  std::function<void(FileSystem&, const std::string& path)> write;
};

inline const BulletinWriter kBulletinWriters[] = {
    {"MONO",
     [](FileSystem& files, const std::string& path) {
       Configuration config;
       config.board_name = "B";
       config.mono_path = path;
       write_mono_file(files, config, OrderedListing{}, 0);
     }},
    {"ANSI",
     [](FileSystem& files, const std::string& path) {
       Configuration config;
       config.board_name = "B";
       config.ansi_path = path;
       write_ansi_file(files, config, OrderedListing{}, 0);
     }},
};

}  // namespace hgbell::testing
