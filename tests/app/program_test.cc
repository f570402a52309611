#include "app/program.h"

#include <gtest/gtest.h>

#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(Program, RunWithoutConfigurationEndsOnTheErrorScreenWithStatusOne) {
  testing::TempDir dir;
  ScreenModel screen;
  EXPECT_EQ(run_program(choose_mode(""), screen, system_file_system(), system_clock()), kExitError);
  EXPECT_EQ(screen.text_at(13, 18, 6), "ERROR:");
  EXPECT_EQ(screen.text_at(1, 26, 20), std::string(20, ' ')) << "the banner is cleared away";
  EXPECT_EQ(screen.reported_cause(), "cannot open hgbell.cfg: No such file or directory");
  EXPECT_TRUE(screen.finished());
}

TEST(Program, BreakAtTheKeyboardEndsWithStatus130) {
  testing::TempDir dir;
  ScreenModel screen;
  screen.script_input({ScreenModel::kBreak});
  EXPECT_EQ(run_program(choose_mode("setup"), screen, system_file_system(), system_clock()), kExitBreak);
  EXPECT_FALSE(dir.exists("hgbell.cfg"));
  EXPECT_TRUE(screen.pauses().empty()) << "no error screen";
  EXPECT_TRUE(screen.finished());
}

}  // namespace
}  // namespace hgbell
