// Fuzzes a whole run: configuration, scan, caller table, listing, order and
// both bulletins, on the real file system in a private temporary directory.
//
// Input: byte 0 holds flags (bits 0-2: how often the user-file part is
// repeated, so that a short input can hold more than 50 callers; bits 3-4:
// the date of the clock; bit 5: no bulletins from an earlier run), bytes 1-2
// the length of the configuration part (little-endian), then the
// configuration file, then the user file.
//
// Whatever the input, the run must end with status 0 or 1 and leave the
// user file and hgbell.cfg as they were and no temporary file behind.
// Status 1: the error screen is on the console, and each bulletin is either
// the earlier one, byte for byte, or a complete new one. Status 0: both
// bulletins are complete, with 10 + h + n lines (n <= 50) ending in
// "@PAUSE@" CR LF and no byte 26, and no work file is left.
//
// Paths in lines 6 to 8 must be plain names, so the fuzzer writes nowhere
// but in its directory; other inputs are rejected. A bulletin path naming
// the user file, two naming one file, or a user file named like a work
// file, must be refused.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/run_error.h"
#include "board/dos_path.h"
#include "board/work_files.h"
#include "config/configuration.h"
#include "files/file_system.h"
#include "support/bulletin_shape.h"
#include "support/screen_model.h"
#include "support/test_clock.h"

namespace {

using hgbell::testing::BulletinKind;
using hgbell::testing::BulletinShape;
using hgbell::testing::TestClock;

// Noon UTC of 03/05/24, 12/21/24, 12/31/99 and 01/01/00.
constexpr std::time_t kMoments[] = {1709640000, 1734782400, 946641600, 946728000};
constexpr int kRepeats[] = {1, 1, 2, 3, 8, 20, 51, 64};

std::string g_directory;

[[noreturn]] void violation(const std::string& what) {
  std::fprintf(stderr, "invariant violated: %s\n", what.c_str());
  std::abort();
}

std::optional<std::string> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) violation("harness cannot write " + name);
}

void empty_directory() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(g_directory)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

/// A name in the current directory that cannot reach anywhere else, and is
/// not hgbell.cfg; a work file's name only where `work_file_allowed`.
bool plain_name(const std::string& name, bool work_file_allowed) {
  if (name.empty()) return true;  // refused by the program itself
  if (name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter && c != '.' && c != '_' && c != '-') return false;
  }
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "hgbell.cfg") return false;
  return work_file_allowed ||
         !(lower.size() == 12 && lower.compare(0, 4, "hgbw") == 0 && lower.compare(8, 4, ".dat") == 0);
}

bool temporary_left() {
  for (const auto& entry : std::filesystem::directory_iterator(g_directory)) {
    // A replacement in progress is .<name>.hgbell-<n>; plain names never start with a dot.
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' && name.find(".hgbell-") != std::string::npos) return true;
  }
  return false;
}

/// One of the seven work files' own names: hgbwabcd.dat, or hgbwNAME.dat
/// beside hgbwname.dat, is some other file.
bool work_file_name(const std::string& name) {
  return std::find(std::begin(hgbell::work_files::kAll), std::end(hgbell::work_files::kAll), name) !=
         std::end(hgbell::work_files::kAll);
}

bool work_file_left() {
  for (const char* name : hgbell::work_files::kAll) {
    if (std::filesystem::exists(std::filesystem::path(g_directory) / name)) return true;
  }
  return false;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/hgbell-fuzz-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) violation("cannot make a temporary directory");
  g_directory = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(g_directory, ignored);
  });
  return 0;
}

/// One run of the input, with every check; -1 for an input that is refused
/// before it runs.
int check_run(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = data[0];
  const std::size_t config_size = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string config_bytes(reinterpret_cast<const char*>(data + 3), config_size);
  const std::string user_part(reinterpret_cast<const char*>(data + 3 + config_size), size - 3 - config_size);

  if (::chdir(g_directory.c_str()) != 0) violation("cannot enter " + g_directory);
  empty_directory();
  write_file("hgbell.cfg", config_bytes);

  std::optional<hgbell::Configuration> config;
  try {
    config = hgbell::read_configuration(hgbell::system_file_system());
  } catch (const hgbell::RunError&) {
  }
  std::string user_file, mono_path, ansi_path;
  std::optional<std::string> user_bytes, old_mono, old_ansi;
  if (config) {
    user_file = config->user_file_path;
    mono_path = config->mono_path;
    ansi_path = config->ansi_path;
    // A bulletin named like a work file is deleted with the work files at
    // the end of the run; the user file may have such a name (and must then
    // be refused untouched).
    if (!plain_name(user_file, true) || !plain_name(mono_path, false) || !plain_name(ansi_path, false)) return -1;
    if (!user_file.empty()) {
      std::string bytes;
      for (int i = 0; i < kRepeats[flags & 7]; ++i) bytes += user_part;
      write_file(user_file, bytes);
      user_bytes = bytes;
    }
    if (!(flags & 0x20)) {
      if (!mono_path.empty() && mono_path != user_file) write_file(mono_path, old_mono.emplace("earlier MONO\r\n"));
      if (!ansi_path.empty() && ansi_path != user_file) write_file(ansi_path, old_ansi.emplace("earlier ANSI\r\n"));
      if (mono_path == ansi_path) old_mono = old_ansi;
    }
  }

  hgbell::ScreenModel screen;
  TestClock clock;
  clock.set(kMoments[(flags >> 3) & 3]);
  const int status = hgbell::run_program(hgbell::Mode::kRun, screen, hgbell::system_file_system(), clock);
  if (::chdir(g_directory.c_str()) != 0) violation("the run left its directory");

  if (status != hgbell::kExitSuccess && status != hgbell::kExitError) violation("status " + std::to_string(status));
  if (!screen.finished()) violation("the console was not finished");
  if (read_file("hgbell.cfg") != config_bytes) violation("hgbell.cfg changed");
  if (temporary_left()) violation("a temporary file was left");
  if (!config) {
    if (status != hgbell::kExitError) violation("a short configuration did not end on the error screen");
  }
  if (user_bytes && read_file(user_file) != user_bytes) violation("the user file changed");

  const bool bulletin_is_user_file =
      !user_file.empty() && (same_file(mono_path, user_file) || same_file(ansi_path, user_file));
  if (bulletin_is_user_file && status != hgbell::kExitError) violation("a bulletin path naming the user file ran");
  if (!mono_path.empty() && hgbell::same_but_for_case(mono_path, ansi_path) && status != hgbell::kExitError) {
    violation("two bulletin paths naming one file ran");
  }
  if (work_file_name(user_file) && status != hgbell::kExitError) {
    violation("a user file named like a work file ran");
  }

  auto inspect = [&](const std::string& path, BulletinKind kind) {
    std::optional<std::string> bytes = read_file(path);
    if (!bytes) {
      BulletinShape missing;
      missing.problem = "missing";
      return missing;
    }
    return hgbell::testing::inspect_bulletin(*bytes, kind, config->board_name, config->search_text);
  };

  if (status == hgbell::kExitError) {
    if (screen.text_at(13, 18, 6) != "ERROR:" ||
        screen.text_at(13, 25, 40) != "Please check HGBELL.CFG file for errors.") {
      violation("status 1 without the error screen");
    }
    if (!screen.reported_cause()) violation("status 1 without a cause");
    if (!config) return 0;
    // A failed run leaves the earlier pair: each bulletin byte for byte as it was.
    auto intact = [&](const std::string& path, const std::optional<std::string>& before, BulletinKind) {
      if (path.empty() || path == user_file) return;
      if (read_file(path) != before) violation(path + " is not the earlier bulletin after a failed run");
    };
    if (mono_path != ansi_path) intact(mono_path, old_mono, BulletinKind::kMono);
    intact(ansi_path, old_ansi, BulletinKind::kAnsi);
    return 0;
  }

  if (work_file_left()) violation("work files left after a finished run");
  BulletinShape ansi = inspect(ansi_path, BulletinKind::kAnsi);
  if (!ansi.ok()) violation("ANSI bulletin: " + ansi.problem);
  if (mono_path != ansi_path) {
    BulletinShape mono = inspect(mono_path, BulletinKind::kMono);
    std::string problem = hgbell::testing::bulletin_pair_problem(mono, ansi);
    if (!problem.empty()) violation(problem);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  return check_run(data, size) < 0 ? -1 : 0;
}
