// The watch takes a corrected hgbell.env at its next look, with no restart:
// the drive it maps is read again, as hgbell.cfg is, and the run follows,
// though the user file it named at first is there and never changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ending/exit_status.h"
#include "support/bulletin_shape.h"
#include "watch/watch_board.h"

namespace hgbell {
namespace {

using testing::todays_callers;
using testing::watch_config;

TEST(WatchDrives, ACorrectedHgbellEnvIsTakenWithoutARestart) {
  ::unsetenv("HGBELL_DRIVE_C");
  testing::WatchBoard board;
  std::string config = watch_config("Watch BBS");
  config.replace(config.find("\"USERS.DAT\""), 11, "\"C:\\MWORK\\USERS.DAT\"");
  board.dir.write_file("hgbell.cfg", config);
  std::filesystem::create_directories("srv/bbs/mwork");
  board.dir.write_file("srv/bbs/mwork/users.dat", todays_callers(3));
  std::filesystem::create_directories("srv/old/MWORK");
  board.dir.write_file("srv/old/MWORK/USERS.DAT", todays_callers(1));
  board.dir.write_file("hgbell.env", "HGBELL_DRIVE_C=" + board.dir.path() + "/srv/old\n");
  const int status = board.watch([&](int wait) -> std::optional<int> {
    if (wait == 0) {
      EXPECT_NE(board.dir.read_file("watch.out").find("hgbell: wrote RECENT.BBS and RECENT.ANS, 1 caller"),
                std::string::npos);
      board.dir.write_file("hgbell.env", "# mended\r\nHGBELL_DRIVE_C=" + board.dir.path() + "/srv/bbs\r\n");
    }
    // Seen at the next look, run once it has stayed a second; from then on
    // the user file that it maps is the one watched.
    if (wait == 3) {
      EXPECT_NE(board.dir.read_file("watch.out").find("hgbell: wrote RECENT.BBS and RECENT.ANS, 3 callers"),
                std::string::npos);
      board.dir.write_file("srv/bbs/mwork/users.dat", todays_callers(4));
    }
    if (wait == 6) return kExitSuccess;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitSuccess);
  const auto mono =
      testing::inspect_bulletin(board.dir.read_file("RECENT.BBS"), testing::BulletinKind::kMono, "Watch BBS", "R");
  EXPECT_TRUE(mono.ok()) << mono.problem;
  EXPECT_EQ(mono.rows, 4);
}

// The user file is missing when the watch starts, and comes under another
// spelling of its name, which the DOS path's case-blind lookup finds: the
// paths are read again at each look while it is missing, so the first look
// after it comes runs, well before the failed run's retry after 10 s would.
TEST(WatchDrives, AMissingUserFileIsFoundUnderAnotherSpellingOfItsName) {
  ::unsetenv("HGBELL_DRIVE_C");
  testing::WatchBoard board;
  std::string config = watch_config("Watch BBS");
  config.replace(config.find("\"USERS.DAT\""), 11, "\"C:\\MWORK\\USERS.DAT\"");
  board.dir.write_file("hgbell.cfg", config);
  std::filesystem::create_directories("srv/mwork");
  board.dir.write_file("hgbell.env", "HGBELL_DRIVE_C=" + board.dir.path() + "/srv\n");
  const int status = board.watch([&](int wait) -> std::optional<int> {
    if (wait == 0) {
      EXPECT_FALSE(board.dir.exists("RECENT.BBS"));
      board.dir.write_file("srv/mwork/users.dat", todays_callers(2));
    }
    if (wait == 4) return kExitSuccess;
    return std::nullopt;
  });
  EXPECT_EQ(status, kExitSuccess);
  EXPECT_NE(board.dir.read_file("watch.out").find("hgbell: wrote RECENT.BBS and RECENT.ANS, 2 callers"),
            std::string::npos)
      << board.dir.read_file("watch.out");
}

}  // namespace
}  // namespace hgbell
