// Thousands of runs of one watch, in-process: the user file changes every
// other look, and every fiftieth change is a broken hgbell.cfg, mended at
// the next. The process's resident memory and open descriptors are taken
// after the first 200 runs and at the end; the descriptors must be the
// same and the memory must not grow with the runs. Prints the figures.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "watch/watch_board.h"

namespace hgbell {
namespace {

using testing::todays_callers;
using testing::watch_config;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuns = 1000;
constexpr bool kMemoryIsOurs = false;  // the sanitizer's quarantine grows by design
#else
constexpr int kRuns = 3000;
constexpr bool kMemoryIsOurs = true;
#endif

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int open_descriptors() {
  DIR* fds = ::opendir("/proc/self/fd");
  int count = -1;  // the directory's own descriptor
  while (::readdir(fds) != nullptr) ++count;
  ::closedir(fds);
  return count - 2;  // . and ..
}

TEST(WatchSoak, MemoryAndDescriptorsStayFlatOverThousandsOfRuns) {
  if (access("/proc/self/statm", R_OK) != 0) GTEST_SKIP() << "no /proc";
  testing::WatchBoard board;
  board.clock.keep_waits(false);
  int runs_started = 0;
  long memory_early = 0;
  int descriptors_early = 0;
  const int status = board.watch([&](int wait) -> std::optional<int> {
    // Looks 2n: a change; 2n + 1: still, so a run is due at the next.
    if (wait % 2 == 1) return std::nullopt;
    const int run = wait / 2 + 1;  // runs so far
    if (run == 200) {
      memory_early = resident_kib();
      descriptors_early = open_descriptors();
    }
    if (run % 500 == 0)
      std::printf("after %5d runs: %6ld KiB resident, %d descriptors\n", run, resident_kib(), open_descriptors());
    if (run == kRuns) return 0;
    runs_started = run;
    if (run % 50 == 0) {
      board.dir.write_file("hgbell.cfg", "\"broken\"\r\n");
    } else if (run % 50 == 1 && run > 1) {
      board.dir.write_file("hgbell.cfg", watch_config("Watch BBS"));
    } else {
      board.dir.write_file("USERS.DAT", todays_callers(2 + run % 2));
    }
    return std::nullopt;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(runs_started, kRuns - 1);
  const long memory_late = resident_kib();
  const int descriptors_late = open_descriptors();
  std::printf("runs %d to %d: resident %ld KiB to %ld KiB, descriptors %d to %d\n", 200, kRuns, memory_early,
              memory_late, descriptors_early, descriptors_late);
  EXPECT_EQ(descriptors_late, descriptors_early);
  // A leak of even a hundred bytes a run would show here.
  if (kMemoryIsOurs) {
    EXPECT_LT(memory_late - memory_early, 256);
  }
  // Every run wrote its two lines, but the failed ones (the runs after each
  // breaking but the last), whose causes went to the errors.
  const std::string out = board.dir.read_file("watch.out");
  long lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 2L * kRuns - (kRuns / 50 - 1));
}

}  // namespace
}  // namespace hgbell
