// A watch whose folder goes while it runs: moved away, another made in its
// place, or removed with all it held. Each time the watch ends at its next
// look with status 1 and says why, so that a service manager starts it
// again; it does not go on looking at a folder that no path names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "ending/exit_status.h"
#include "watch/watch_board.h"

namespace hgbell {
namespace {

namespace fs = std::filesystem;

struct Going {
  const char* name;
  std::function<void(const std::string& folder)> go;
  std::function<void(const std::string& folder)> undo;  // so the board's files can be read
};

void PrintTo(const Going& going, std::ostream* out) {
  *out << going.name;
}

class WatchFolderGone : public ::testing::TestWithParam<Going> {};

TEST_P(WatchFolderGone, EndsTheWatchWithStatusOne) {
  testing::WatchBoard board;
  const std::string folder = fs::current_path().string();
  int waits = 0;
  const int status = board.watch([&](int wait) -> std::optional<int> {
    waits = wait;
    if (wait == 1) GetParam().go(folder);
    return wait == 5 ? std::optional<int>(kExitSuccess) : std::nullopt;
  });
  EXPECT_EQ(status, kExitError);
  EXPECT_EQ(waits, 1);  // at the look right after
  GetParam().undo(folder);
  if (fs::exists(folder + "/watch.err")) {
    EXPECT_EQ(board.dir.read_file("watch.err"),
              "hgbell: cannot watch " + folder + ": the folder has been removed or moved\n");
    EXPECT_EQ(board.dir.read_file("watch.out").find("hgbell: wrote "),
              board.dir.read_file("watch.out").rfind("hgbell: wrote "));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WatchFolderGone,
    ::testing::Values(Going{"moved", [](const std::string& folder) { fs::rename(folder, folder + ".moved"); },
                            [](const std::string& folder) { fs::rename(folder + ".moved", folder); }},
                      Going{"replaced by a new folder",
                            [](const std::string& folder) {
                              fs::rename(folder, folder + ".moved");
                              fs::create_directory(folder);
                              fs::copy(folder + ".moved", folder);
                            },
                            [](const std::string& folder) {
                              fs::remove_all(folder);
                              fs::rename(folder + ".moved", folder);
                            }},
                      Going{"removed", [](const std::string& folder) { fs::remove_all(folder); },
                            [](const std::string& folder) { fs::create_directory(folder); }}));

}  // namespace
}  // namespace hgbell
