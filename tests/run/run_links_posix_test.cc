// A bulletin that its path reaches through a chain of symbolic links: the
// file at the chain's end is what the run replaces, the links stay links,
// and the leftovers it removes are those of that file, beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run/run_context.h"
#include "run/run_sequence.h"
#include "scan/record_builder.h"
#include "support/bulletin_shape.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

using testing::RecordBuilder;

TEST(RunLinks, ABulletinThroughTwoLinksReplacesTheFileAtTheirEndAndItsLeftovers) {
  testing::TempDir dir;
  dir.write_file("hgbell.cfg",
                 "\"Link BBS\"\r\n\"Sid Sysop\"\r\n\"Sid\"\r\n\"Cora Cosysop\"\r\n\"Cora\"\r\n"
                 "\"USERS.DAT\"\r\n\"first.bbs\"\r\n\"B.ANS\"\r\n\"R\"\r\n\"Y\"\r\n");
  dir.write_file("USERS.DAT", RecordBuilder()
                                  .real_name("LINK CALLER")
                                  .location("LEEDS")
                                  .first_call("01/02/20")
                                  .last_call("03/05/24 10:00")
                                  .calls_today(1)
                                  .bytes());
  std::filesystem::create_directory("display");
  dir.write_file("display/B.BBS", "earlier MONO\r\n");
  ASSERT_EQ(::symlink("display/B.BBS", "middle"), 0);
  ASSERT_EQ(::symlink("middle", "first.bbs"), 0);
  // What a run killed while it replaced the bulletin leaves beside it.
  dir.write_file("display/.B.BBS.hgbell-4242", "left by a killed run\r\n");

  ScreenModel screen;
  testing::TestClock clock;
  clock.set(testing::TestClock::at(2024, 3, 5, 12));
  RunContext context{screen, screen, system_file_system(), clock};
  run_mode(context);

  EXPECT_TRUE(std::filesystem::is_symlink("first.bbs"));
  EXPECT_TRUE(std::filesystem::is_symlink("middle"));
  EXPECT_EQ(std::filesystem::read_symlink("middle"), "display/B.BBS");
  const testing::BulletinShape mono =
      testing::inspect_bulletin(dir.read_file("display/B.BBS"), testing::BulletinKind::kMono, "Link BBS", "R");
  EXPECT_TRUE(mono.ok()) << mono.problem;
  EXPECT_EQ(mono.rows, 1);
  EXPECT_FALSE(std::filesystem::exists("display/.B.BBS.hgbell-4242"));
}

}  // namespace
}  // namespace hgbell
