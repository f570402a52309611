// A whole watch in a board folder, in-process, its waits a script: the
// first pair at once, then a pair for a new caller, a new board name and a
// new day; a broken hgbell.cfg told and the earlier pair kept while the
// watch goes on; a failed run tried again on its own, a bulletin deleted
// by hand written again, and a stop that ends a wait for another run's lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "console/stream_io.h"
#include "ending/exit_status.h"
#include "files/folder_lock.h"
#include "run/run_context.h"
#include "support/bulletin_shape.h"
#include "watch/watch_board.h"

namespace hgbell {
namespace {

using testing::BulletinKind;
using testing::todays_callers;
using testing::watch_config;
using testing::WatchBoard;

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class Watch : public ::testing::Test {
 protected:
  /// Both bulletins whole, of that board, with `rows` callers and the same
  /// rows and count in both.
  void expect_pair(const std::string& board_name, int rows) {
    const auto mono =
        testing::inspect_bulletin(board_.dir.read_file("RECENT.BBS"), BulletinKind::kMono, board_name, "R");
    const auto ansi =
        testing::inspect_bulletin(board_.dir.read_file("RECENT.ANS"), BulletinKind::kAnsi, board_name, "R");
    EXPECT_TRUE(mono.ok()) << mono.problem;
    EXPECT_EQ(testing::bulletin_pair_problem(mono, ansi), "");
    EXPECT_EQ(mono.rows, rows);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.rfind("hgbw", 0) != 0 && name.find(".hgbell-") == std::string::npos) << name << " left";
    }
  }

  WatchBoard board_;
};

TEST_F(Watch, RunsAtOnceAndOnEveryChangeAndGoesOnAfterAFailure) {
  std::string kept_mono;
  std::string kept_ansi;
  // At each wait: what the runs so far must have left, then the next change.
  // A change is seen at the next look and run at the one after.
  const std::map<int, std::function<void()>> script = {
      {0,
       [&] {
         expect_pair("Watch BBS", 2);
         board_.dir.write_file("USERS.DAT", todays_callers(3));
       }},
      {1, [&] { expect_pair("Watch BBS", 2); }},
      {2,
       [&] {
         expect_pair("Watch BBS", 3);
         board_.dir.write_file("hgbell.cfg", watch_config("Watch Board BBS"));
       }},
      {4,
       [&] {
         expect_pair("Watch Board BBS", 3);
         kept_mono = board_.dir.read_file("RECENT.BBS");
         kept_ansi = board_.dir.read_file("RECENT.ANS");
         board_.dir.write_file("hgbell.cfg", "\"Only a board name\"\r\n");
       }},
      {6,
       [&] {
         EXPECT_EQ(board_.dir.read_file("watch.err"),
                   with_line_ends("hgbell: cannot read hgbell.cfg: input past end of file\n"));
         EXPECT_EQ(board_.dir.read_file("RECENT.BBS"), kept_mono);
         EXPECT_EQ(board_.dir.read_file("RECENT.ANS"), kept_ansi);
         board_.dir.write_file("hgbell.cfg", watch_config("Mended BBS"));
       }},
      {8,
       [&] {
         expect_pair("Mended BBS", 3);
         board_.clock.set(testing::TestClock::at(2024, 3, 6, 0, 0, 1));
       }},
      {9, [&] { expect_pair("Mended BBS", 0); }},
  };
  const int status = board_.watch([&](int wait) -> std::optional<int> {
    if (const auto step = script.find(wait); step != script.end()) step->second();
    if (wait == 12) return kExitBreak;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitBreak);
  const std::string out = board_.dir.read_file("watch.out");
  // Six runs, each two lines: the dated header and the outcome.
  EXPECT_EQ(count_of(out, "hgbell "), 6) << out;
  EXPECT_EQ(count_of(out, "\n"), 11) << out;
  EXPECT_EQ(count_of(out, with_line_ends("\nhgbell: wrote RECENT.BBS and RECENT.ANS, 3 callers\n")), 3) << out;
  EXPECT_NE(out.find(with_line_ends("\nhgbell: wrote RECENT.BBS and RECENT.ANS, 0 callers\n")), std::string::npos)
      << out;
  EXPECT_NE(out.find(with_line_ends(", run of 2024-03-06 00:00:01\nhgbell: wrote")), std::string::npos) << out;
}

TEST_F(Watch, AMissingUserFileIsWatchedForUntilItComes) {
  std::filesystem::remove("USERS.DAT");
  const int status = board_.watch([&](int wait) -> std::optional<int> {
    if (wait == 0) {
      EXPECT_NE(board_.dir.read_file("watch.err").find("USERS.DAT"), std::string::npos);
      EXPECT_FALSE(board_.dir.exists("RECENT.BBS"));
      board_.dir.write_file("USERS.DAT", todays_callers(1));
    }
    if (wait == 3) return kExitSuccess;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitSuccess);
  expect_pair("Watch BBS", 1);
}

TEST_F(Watch, AFailedRunIsTriedAgainOnItsOwnAfterTenSeconds) {
  // The bulletins' folder is not there yet: nothing the watch looks at
  // changes when it comes, so only the retry writes the pair.
  std::string config = watch_config("Watch BBS");
  for (const char* name : {"\"RECENT.BBS\"", "\"RECENT.ANS\""}) {
    config.replace(config.find(name), std::string(name).size(), std::string("\"news/") + (name + 1));
  }
  board_.dir.write_file("hgbell.cfg", config);
  const int status = board_.watch([&](int wait) -> std::optional<int> {
    if (wait == 2) std::filesystem::create_directory("news");
    // The first run ended at 0 s; its retry comes at the look after 10 s.
    if (wait == 9) {
      EXPECT_FALSE(board_.dir.exists("news/RECENT.BBS"));
    }
    if (wait == 11) return kExitSuccess;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitSuccess);
  EXPECT_NE(board_.dir.read_file("watch.err").find("news/RECENT.BBS"), std::string::npos);
  EXPECT_NE(board_.dir.read_file("watch.out").find("hgbell: wrote news/RECENT.BBS and news/RECENT.ANS, 2 callers"),
            std::string::npos);
}

TEST_F(Watch, ABulletinDeletedByHandIsWrittenAgain) {
  const int status = board_.watch([&](int wait) -> std::optional<int> {
    if (wait == 1) std::filesystem::remove("RECENT.ANS");
    if (wait == 4) return kExitSuccess;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitSuccess);
  expect_pair("Watch BBS", 2);
  EXPECT_EQ(count_of(board_.dir.read_file("watch.out"), "hgbell: wrote "), 2);
}

// Another run holds this folder: the watch's run says it waits, as a plain
// run does, and a stop in the wait ends the watch there, its status that
// of the stop, with nothing written.
TEST_F(Watch, AStopWhileARunWaitsForAnotherRunsLockEndsTheWatchAtOnce) {
  testing::TestClock other_clock;
  const FolderLock other(system_file_system(), other_clock, {{".", "this folder"}}, std::chrono::milliseconds(0),
                         "cannot run in", [](const LockedFolder&) {});
  const int status = board_.watch([&](int wait) -> std::optional<int> {
    if (wait == 3) return kExitBreak;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitBreak);
  // The stop came in the lock's waits, each shorter than the watch's own.
  ASSERT_EQ(board_.clock.waits().size(), 4u);
  for (const std::chrono::milliseconds wait : board_.clock.waits()) EXPECT_LT(wait, kWatchInterval);
  EXPECT_EQ(board_.dir.read_file("watch.out").substr(board_.dir.read_file("watch.out").find('\n') + 1),
            with_line_ends("Waiting for the other run in this folder to finish.\n"));
  EXPECT_EQ(board_.dir.read_file("watch.err"), "");
  EXPECT_FALSE(board_.dir.exists("RECENT.BBS"));
  EXPECT_FALSE(board_.dir.exists("hgbwname.dat"));
}

}  // namespace
}  // namespace hgbell
