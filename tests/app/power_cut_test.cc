// Whole runs (and setup) cut by a power failure after each change they make
// to the disk, in every way the unflushed part of the disk may be found
// afterwards (or a seeded sample of them): the bulletins and hgbell.cfg are
// each whole, the earlier or the new, never torn; once the run has said it
// wrote the pair, the new pair is what stays; and the next run, on what was
// left, leaves the disk exactly as an uncut run does, tidying what it
// cannot use.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mode_choice.h"
#include "app/program.h"
#include "scan/record_builder.h"
#include "support/power_cut_file_system.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

using testing::PowerCutFileSystem;
using Disk = PowerCutFileSystem::Disk;

// Ways tried at each cut: every one up to this many, else a sample.
constexpr std::size_t kWaysPerCut = 12;
constexpr unsigned kSeed = 1989;

const std::string kEarlierMono = "earlier MONO\r\n";
const std::string kEarlierAnsi = "earlier ANSI\r\n";
const std::string kEarlierConfig =
    "\"Cut BBS\"\r\n\"Sid Sysop\"\r\n\"Sid\"\r\n\"Cora Cosysop\"\r\n\"Cora\"\r\n"
    "\"USERS.DAT\"\r\n\"mono/RECENT.BBS\"\r\n\"ansi/RECENT.ANS\"\r\n\"R\"\r\n\"Y\"\r\n";

std::string user_file() {
  return testing::RecordBuilder()
             .real_name("JOHN SMITH")
             .location("DALLAS, TX")
             .first_call("03/05/24")
             .last_call("03/05/24 14:23")
             .calls_today(2)
             .bytes() +
         testing::RecordBuilder()
             .real_name("MARY JONES")
             .location("YORK")
             .first_call("01/02/20")
             .last_call("03/05/24 09:05")
             .calls_today(1)
             .bytes();
}

/// The paths whose files differ between two disks, or "".
std::string difference(const Disk& found, const Disk& expected) {
  std::string paths;
  auto note = [&](const Disk& one, const Disk& other) {
    for (const auto& [path, bytes] : one) {
      const auto there = other.find(path);
      if ((there == other.end() || there->second != bytes) && paths.find(" " + path + ";") == std::string::npos) {
        paths += " " + path + ";";
      }
    }
  };
  note(found, expected);
  note(expected, found);
  return paths;
}

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("mono");
    std::filesystem::create_directory("ansi");
    dir_.write_file("hgbell.cfg", kEarlierConfig);
    dir_.write_file("USERS.DAT", user_file());
    dir_.write_file("mono/RECENT.BBS", kEarlierMono);
    dir_.write_file("ansi/RECENT.ANS", kEarlierAnsi);
    before_ = PowerCutFileSystem::read_disk(dir_.path());
  }

  /// A run (or setup, with its answers) on `files`: its status.
  int run(FileSystem& files, std::string_view tail = "", const std::vector<std::string>& answers = {}) {
    ScreenModel screen;
    if (!answers.empty()) screen.script_input(answers);
    testing::TestClock clock;
    clock.set(testing::TestClock::at(2024, 3, 5, 12));
    const int status = run_program(choose_mode(tail), screen, files, clock);
    EXPECT_EQ(status, kExitSuccess) << tail << ": " << screen.reported_cause().value_or("");
    return status;
  }

  /// Every way each cut of `cut` may leave the disk, checked by `at_cut`
  /// (the cut's number, whether it came after the last change, the disk);
  /// then the next run on it must leave `after`, as the uncut run did.
  template <typename Check>
  void cut_everywhere(const PowerCutFileSystem& cut, const Disk& after, Check at_cut) {
    ASSERT_GT(cut.cuts(), 1u);
    for (std::size_t n = 0; n < cut.cuts(); ++n) {
      for (const Disk& disk : cut.outcomes(n, kWaysPerCut, kSeed)) {
        SCOPED_TRACE("cut after change " + std::to_string(n));
        at_cut(n, n + 1 == cut.cuts(), disk);
        PowerCutFileSystem::restore(dir_.path(), disk);
        if (run(system_file_system()) != kExitSuccess) return;
        const std::string unlike = difference(PowerCutFileSystem::read_disk(dir_.path()), after);
        if (!unlike.empty()) {
          ADD_FAILURE() << "the next run left what an uncut run does not: " << unlike;
          return;
        }
      }
    }
  }

  /// Either of two texts, whole.
  static void expect_one_of(const Disk& disk, const std::string& path, const std::string& earlier,
                            const std::string& made) {
    const auto found = disk.find(path);
    ASSERT_NE(found, disk.end()) << path << " is gone";
    EXPECT_TRUE(found->second == earlier || found->second == made)
        << path << " is torn: " << found->second.size() << " bytes";
  }

  testing::TempDir dir_;
  Disk before_;
};

TEST_F(PowerCut, ARunLeavesOnePairOfWholeBulletinsAndTheNextRunTidies) {
  PowerCutFileSystem cut(dir_.path());
  ASSERT_EQ(run(cut), kExitSuccess);
  const Disk after = PowerCutFileSystem::read_disk(dir_.path());
  const std::string mono = after.at("mono/RECENT.BBS");
  const std::string ansi = after.at("ansi/RECENT.ANS");
  ASSERT_NE(mono, kEarlierMono);
  ASSERT_NE(ansi, kEarlierAnsi);
  cut_everywhere(cut, after, [&](std::size_t, bool last, const Disk& disk) {
    EXPECT_EQ(disk.at("hgbell.cfg"), kEarlierConfig);
    EXPECT_EQ(disk.at("USERS.DAT"), user_file());
    expect_one_of(disk, "mono/RECENT.BBS", kEarlierMono, mono);
    expect_one_of(disk, "ansi/RECENT.ANS", kEarlierAnsi, ansi);
    if (last) {
      EXPECT_EQ(disk.at("mono/RECENT.BBS"), mono) << "the run said it wrote the pair";
      EXPECT_EQ(disk.at("ansi/RECENT.ANS"), ansi) << "the run said it wrote the pair";
    }
  });
}

TEST_F(PowerCut, SetupLeavesAWholeConfigurationThatTheNextRunUses) {
  PowerCutFileSystem cut(dir_.path());
  ASSERT_EQ(
      run(cut, "setup",
          {"New BBS", "New Sysop", "New", "New Co", "Co", "USERS.DAT", "mono/RECENT.BBS", "ansi/RECENT.ANS", "A", "N"}),
      kExitSuccess);
  const std::string config = dir_.read_file("hgbell.cfg");
  ASSERT_NE(config, kEarlierConfig);
  // What the next run makes of either configuration, uncut.
  PowerCutFileSystem::restore(dir_.path(), before_);
  ASSERT_EQ(run(system_file_system()), kExitSuccess);
  const Disk after_earlier_run = PowerCutFileSystem::read_disk(dir_.path());
  Disk made = before_;
  made["hgbell.cfg"] = config;
  PowerCutFileSystem::restore(dir_.path(), made);
  ASSERT_EQ(run(system_file_system()), kExitSuccess);
  const Disk after_new_run = PowerCutFileSystem::read_disk(dir_.path());

  for (std::size_t n = 0; n < cut.cuts(); ++n) {
    for (const Disk& disk : cut.outcomes(n, kWaysPerCut, kSeed)) {
      SCOPED_TRACE("cut after change " + std::to_string(n));
      expect_one_of(disk, "hgbell.cfg", kEarlierConfig, config);
      if (n + 1 == cut.cuts()) {
        EXPECT_EQ(disk.at("hgbell.cfg"), config) << "setup said it saved it";
      }
      PowerCutFileSystem::restore(dir_.path(), disk);
      ASSERT_EQ(run(system_file_system()), kExitSuccess);
      const bool earlier = disk.at("hgbell.cfg") == kEarlierConfig;
      const std::string unlike =
          difference(PowerCutFileSystem::read_disk(dir_.path()), earlier ? after_earlier_run : after_new_run);
      ASSERT_EQ(unlike, "") << "the next run left what an uncut run does not";
    }
  }
}

}  // namespace
}  // namespace hgbell
