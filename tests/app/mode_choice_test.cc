/*
 * Pins down how the command line becomes a Mode: command_tail joins the arguments into one text
 * and choose_mode classifies it. Three of the tests are tables of tails with the mode expected for
 * each; a failure prints the tail in quotes, so that its blanks can be seen.
 */
#include "app/mode_choice.h"

#include <gtest/gtest.h>

namespace hgbell {
namespace {

// Leading blanks are skipped but nothing may follow the word: " setup" matches and "setup " does
// not. A tab is not taken for a blank.
TEST(ModeChoice, OnlyTheWordSetupInAnyCaseChoosesSetup) {
  struct Case {
    const char* tail;
    Mode mode;
  } cases[] = {
      {"setup", Mode::kSetup},    {"Setup", Mode::kSetup},   {"SETUP", Mode::kSetup}, {" setup", Mode::kSetup},
      {"   sEtUp", Mode::kSetup}, {"SeTuP", Mode::kSetup},   {"", Mode::kRun},        {"setup ", Mode::kRun},
      {"setupx", Mode::kRun},     {"setup now", Mode::kRun}, {"/setup", Mode::kRun},  {"\tsetup", Mode::kRun},
      {"setup\t", Mode::kRun},    {"   ", Mode::kRun},       {"set up", Mode::kRun},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_mode(c.tail), c.mode) << '"' << c.tail << '"';
}

// Words after -h or --help do not matter, but case does: -V asks for the version while -v is
// unknown.
TEST(ModeChoice, OptionsAreTheFirstWordAndAnyOtherDashIsUnknown) {
  struct Case {
    const char* tail;
    Mode mode;
  } cases[] = {
      {"-h", Mode::kHelp},
      {"--help", Mode::kHelp},
      {" --help more", Mode::kHelp},
      {"-V", Mode::kVersion},
      {"--version", Mode::kVersion},
      {"-v", Mode::kUnknownOption},
      {"-help", Mode::kUnknownOption},
      {"--setup", Mode::kUnknownOption},
      {"-", Mode::kUnknownOption},
      {"setup -h", Mode::kRun},
      {"x --help", Mode::kRun},
  // Windows programs answer /? with their help; elsewhere it is no option.
#ifdef _WIN32
      {"/?", Mode::kHelp},
      {" /? more", Mode::kHelp},
#else
      {"/?", Mode::kRun},
#endif
      {"/h", Mode::kRun},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_mode(c.tail), c.mode) << '"' << c.tail << '"';
}

// Blanks after the word are dropped here, unlike after setup. A second word gives kShowWithWord
// even if it is valid, and so does a longer word that begins with mono.
TEST(ModeChoice, ShowTakesAtMostOneWordNamingABulletin) {
  struct Case {
    const char* tail;
    Mode mode;
  } cases[] = {
      {"--show", Mode::kShowAnsi},
      {" --show  ", Mode::kShowAnsi},
      {"--show ansi", Mode::kShowAnsi},
      {"--show ANSI", Mode::kShowAnsi},
      {"--show mono", Mode::kShowMono},
      {"--show  Mono ", Mode::kShowMono},
      {"--show monochrome", Mode::kShowWithWord},
      {"--show mono ansi", Mode::kShowWithWord},
      {"--show ansi x", Mode::kShowWithWord},
      {"--show=mono", Mode::kUnknownOption},
      {"-show", Mode::kUnknownOption},
      {"show", Mode::kRun},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_mode(c.tail), c.mode) << '"' << c.tail << '"';
}

TEST(ModeChoice, TailEndsAtCarriageReturnOrNul) {
  EXPECT_EQ(choose_mode(std::string_view("setup\rjunk")), Mode::kSetup);
  // The length of 10 carries the view past the NUL; built from the literal alone it would end at
  // setup and test nothing new.
  EXPECT_EQ(choose_mode(std::string_view("setup\0junk", 10)), Mode::kSetup);
}

TEST(ModeChoice, CommandTailJoinsArgumentsWithSingleBlanks) {
  const char* none[] = {"hgbell"};
  const char* quoted[] = {"hgbell", " setup"};
  const char* two[] = {"hgbell", "setup", "x"};
  const char* empty[] = {"hgbell", "setup", ""};
  EXPECT_EQ(command_tail(1, none), "");
  EXPECT_EQ(choose_mode(command_tail(2, quoted)), Mode::kSetup);
  EXPECT_EQ(command_tail(3, two), "setup x");
  EXPECT_EQ(choose_mode(command_tail(3, two)), Mode::kRun);
  // The last argument adds its joining blank though it has no text, and that trailing blank turns
  // setup into a run.
  EXPECT_EQ(command_tail(3, empty), "setup ");
  EXPECT_EQ(choose_mode(command_tail(3, empty)), Mode::kRun);
}

}  // namespace
}  // namespace hgbell
