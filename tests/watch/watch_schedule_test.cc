// When the watch runs, from its looks and the runs' outcomes: a table of
// scripts, each a series of looks a second apart, with the looks at which
// a run is due; and the pauses of the retries after failed runs.
#include "watch/watch_schedule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hgbell {
namespace {

/// One look: versions of hgbell.cfg and of the user file (0: no user
/// file), the day of the month, whether both bulletins are there, whether
/// a run due at this look fails, and the version of hgbell.env.
struct Look {
  int configuration;
  int user_file;
  int day;
  bool bulletins = true;
  bool fails = false;
  int drives = 1;
};

struct Script {
  const char* name;
  std::vector<Look> looks;  // at 0 s, 1 s, 2 s, ...
  std::vector<int> due;     // the looks at which a run is due
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

WatchSnapshot snapshot_of(const Look& look) {
  WatchSnapshot snapshot;
  snapshot.configuration = {true, 300 + look.configuration, 1000 + look.configuration, 7, 1};
  snapshot.drives = {true, 20 + look.drives, 2000 + look.drives, 7, 3};
  if (look.user_file > 0) snapshot.user_file = {true, 256 * look.user_file, 5000 + look.user_file, 7, 2};
  snapshot.date = {2025, 3, look.day};
  snapshot.bulletins = look.bulletins;
  return snapshot;
}

class WatchScheduleScripts : public ::testing::TestWithParam<Script> {};

TEST_P(WatchScheduleScripts, RunsWhenDue) {
  const Script& script = GetParam();
  WatchSchedule schedule;
  std::vector<int> due;
  for (std::size_t i = 0; i < script.looks.size(); ++i) {
    const WatchSnapshot snapshot = snapshot_of(script.looks[i]);
    if (schedule.due(snapshot, std::chrono::seconds(static_cast<int>(i)))) {
      due.push_back(static_cast<int>(i));
      schedule.ran(snapshot, !script.looks[i].fails, std::chrono::seconds(static_cast<int>(i)));
    }
  }
  EXPECT_EQ(due, script.due);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, WatchScheduleScripts,
    ::testing::Values(
        Script{"first look runs at once, then nothing while nothing changes",
               {{1, 1, 14}, {1, 1, 14}, {1, 1, 14}, {1, 1, 14}, {1, 1, 14}, {1, 1, 14}, {1, 1, 14}},
               {0}},
        Script{"a changed user file runs once it has been still for a second",
               {{1, 1, 14}, {1, 1, 14}, {1, 2, 14}, {1, 2, 14}, {1, 2, 14}, {1, 2, 14}},
               {0, 3}},
        Script{"a changed hgbell.cfg likewise", {{1, 1, 14}, {2, 1, 14}, {2, 1, 14}, {2, 1, 14}}, {0, 2}},
        Script{"a changed hgbell.env likewise",
               {{1, 1, 14}, {1, 1, 14, true, false, 2}, {1, 1, 14, true, false, 2}, {1, 1, 14, true, false, 2}},
               {0, 2}},
        Script{"a user file written on every look runs five seconds after the first change, and again",
               {{1, 1, 14},
                {1, 2, 14},
                {1, 3, 14},
                {1, 4, 14},
                {1, 5, 14},
                {1, 6, 14},
                {1, 7, 14},
                {1, 8, 14},
                {1, 9, 14},
                {1, 10, 14},
                {1, 11, 14},
                {1, 12, 14},
                {1, 13, 14}},
               {0, 6, 12}},
        Script{"writing that stops runs a second after its last change",
               {{1, 1, 14}, {1, 2, 14}, {1, 3, 14}, {1, 4, 14}, {1, 4, 14}, {1, 4, 14}},
               {0, 4}},
        Script{"a change undone before it was still runs nothing",
               {{1, 1, 14}, {1, 2, 14}, {1, 1, 14}, {1, 1, 14}, {1, 1, 14}},
               {0}},
        Script{"a new date runs at once, with no file changed",
               {{1, 1, 14}, {1, 1, 14}, {1, 1, 15}, {1, 1, 15}, {1, 1, 15}},
               {0, 2}},
        Script{"a new date runs at once while a file is still settling, which then runs nothing more",
               {{1, 1, 14}, {1, 2, 14}, {1, 2, 15}, {1, 2, 15}, {1, 2, 15}},
               {0, 2}},
        Script{"a user file that goes is a change, and so is its coming back",
               {{1, 1, 14}, {1, 0, 14}, {1, 0, 14}, {1, 0, 14}, {1, 1, 14}, {1, 1, 14}},
               {0, 2, 5}},
        Script{"a change during the settling of another restarts the second of stillness",
               {{1, 1, 14}, {2, 1, 14}, {2, 2, 14}, {2, 2, 14}},
               {0, 3}},
        Script{"a bulletin gone after a run that wrote it is a change",
               {{1, 1, 14}, {1, 1, 14}, {1, 1, 14, false}, {1, 1, 14, false}, {1, 1, 14}, {1, 1, 14}},
               {0, 3}},
        Script{"bulletins missing before a run that wrote them run nothing more",
               {{1, 1, 14, false}, {1, 1, 14}, {1, 1, 14}, {1, 1, 14}},
               {0}},
        Script{"bulletins still missing after a failed run wait for its retry, as a change does not",
               {{1, 1, 14, false, true}, {1, 1, 14, false}, {1, 1, 14, false}, {1, 1, 14, false}},
               {0}},
        Script{"a change after a failed run runs at once, without waiting for the retry",
               {{1, 1, 14, true, true}, {1, 1, 14}, {1, 2, 14}, {1, 2, 14}, {1, 2, 14}},
               {0, 3}}));

// Runs that keep failing are tried again after 10 s, then after twice the
// pause before, up to five minutes; a success starts the pauses afresh,
// and after one nothing runs until something changes.
TEST(WatchSchedule, RetriesAFailedRunAfterPausesThatDoubleUntilOneSucceeds) {
  WatchSchedule schedule;
  const auto run_seconds = [&](const Look& look, int from, int to, int succeeding_at) {
    const WatchSnapshot snapshot = snapshot_of(look);
    std::vector<int> due;
    for (int second = from; second < to; ++second) {
      if (!schedule.due(snapshot, std::chrono::seconds(second))) continue;
      due.push_back(second);
      // Each run takes 2 s: the pause counts from its end.
      schedule.ran(snapshot, second == succeeding_at, std::chrono::seconds(second + 2));
    }
    return due;
  };
  EXPECT_EQ(run_seconds({1, 1, 14}, 0, 1400, 1226), (std::vector<int>{0, 12, 34, 76, 158, 320, 622, 924, 1226}));
  EXPECT_EQ(run_seconds({1, 1, 14}, 1400, 2000, -1), std::vector<int>{});
  // The next failure, of a run for a change, pauses 10 s again.
  EXPECT_EQ(run_seconds({1, 2, 14}, 2000, 2040, -1), (std::vector<int>{2001, 2013, 2035}));
}

}  // namespace
}  // namespace hgbell
