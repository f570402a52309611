#pragma once

// A board folder for whole watches run in-process: hgbell.cfg, a user file
// of today's callers, the watch's two outputs as files, and a test clock
// whose waits are a script, each moving steady time on by its length.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "scan/record_builder.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"
#include "watch/watch.h"
#include "watch/watch_console.h"

namespace hgbell::testing {

/// hgbell.cfg for a board of that name, bulletins RECENT.BBS and RECENT.ANS.
inline std::string watch_config(const std::string& board_name) {
  return "\"" + board_name +
         "\"\r\n\"Sid Sysop\"\r\n\"Sid\"\r\n\"Cora Cosysop\"\r\n\"Cora\"\r\n"
         "\"USERS.DAT\"\r\n\"RECENT.BBS\"\r\n\"RECENT.ANS\"\r\n\"R\"\r\n\"Y\"\r\n";
}

/// `count` callers of 03/05/24, each with a name of their own.
inline std::string todays_callers(int count) {
  std::string records;
  for (int i = 0; i < count; ++i) {
    records += RecordBuilder()
                   .real_name("CALLER " + std::to_string(i))
                   .location("YORK")
                   .first_call("01/02/20")
                   .last_call("03/05/24 1" + std::to_string(i % 10) + ":00")
                   .calls_today(1)
                   .bytes();
  }
  return records;
}

class WatchBoard {
 public:
  /// The wait of that number: a status ends the watch.
  using Script = TestClock::Script;

  WatchBoard() {
    clock.set(TestClock::at(2024, 3, 5, 12));
    dir.write_file("hgbell.cfg", watch_config("Watch BBS"));
    dir.write_file("USERS.DAT", todays_callers(2));
    // The console writes to descriptors, as to the standard streams.
    output_fd_ = ::open("watch.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    error_fd_ = ::open("watch.err", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  ~WatchBoard() {
    ::close(output_fd_);
    ::close(error_fd_);
  }

  int watch(const Script& script) {
    WatchConsole console(output_fd_, error_fd_);
    clock.script(script);
    return run_watch(console, system_file_system(), Acting::kAsUser, clock);
  }

  TempDir dir;
  TestClock clock;

 private:
  int output_fd_ = -1;
  int error_fd_ = -1;
};

}  // namespace hgbell::testing
