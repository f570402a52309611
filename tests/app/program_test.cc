/*
 * Drives run_program through to its exit status on a ScreenModel, with the real file system and
 * clock in a fresh temporary folder. The tests cover runs that end early: a missing configuration,
 * a break at the keyboard and input that runs out. Each ties the status to what the screen shows
 * and checks that the screen was finished; those that start setup also check hgbell.cfg on the
 * disk.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ending/system_clock.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// The new folder holds no hgbell.cfg, so the run fails on opening it.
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
  // The break is the first input, so setup ends before it has been given an answer.
  screen.script_input({ScreenModel::kBreak});
  EXPECT_EQ(run_program(choose_mode("setup"), screen, system_file_system(), system_clock()), kExitBreak);
  EXPECT_FALSE(dir.exists("hgbell.cfg"));
  // The error screen pauses after it is drawn, so an empty list of pauses shows that it did not
  // appear.
  EXPECT_TRUE(screen.pauses().empty()) << "no error screen";
  EXPECT_TRUE(screen.finished());
}

/// Lines "answer 1" to "answer COUNT", then MORE: a setup's input.
std::vector<std::string> answers_then(std::size_t count, std::vector<std::string> more) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i <= count; ++i) lines.push_back("answer " + std::to_string(i));
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// Through run_program: the word in any case starts setup; Ctrl-C ends it
// with status 130 and input that ends early with the error screen and
// status 1, and neither touches the configuration there was.
TEST(SetupScreens, BreakAndEarlyEndOfInputLeaveTheOldConfiguration) {
  const std::string old_file =
      "\"old board\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  struct Case {
    const char* name;
    // Both cases give five answers first, so the sixth question meets either the break or the end
    // of the input.
    std::vector<std::string> input;
    int status;
  } cases[] = {
      {"Ctrl-C at question 6", answers_then(5, {ScreenModel::kBreak}), kExitBreak},
      {"input ends after 5 answers", answers_then(5, {}), kExitError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder and the old file are made anew for each case, so that neither case depends on
    // what the other left.
    testing::TempDir dir;
    dir.write_file("hgbell.cfg", old_file);
    ScreenModel screen;
    screen.script_input(c.input);
    EXPECT_EQ(run_program(choose_mode(" SeTuP"), screen, system_file_system(), system_clock()), c.status);
    EXPECT_EQ(dir.read_file("hgbell.cfg"), old_file);
    if (c.status == kExitError) {
      EXPECT_EQ(screen.text_at(13, 18, 6), "ERROR:");
      EXPECT_EQ(screen.reported_cause(), "cannot read keyboard: input past end of file");
    } else {
      EXPECT_EQ(screen.text_at(7, 8, 7), "*Break*");
      EXPECT_TRUE(screen.pauses().empty()) << "no error screen";
    }
    EXPECT_TRUE(screen.finished());
  }
}

}  // namespace
}  // namespace hgbell
