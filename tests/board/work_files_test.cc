/*
 * Tries both ways of clearing the work files on real files in a temporary directory. remove_stale
 * passes over names that are absent, while delete_all treats the first absent name as an error and
 * goes no further.
 */
#include "board/work_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/run_error.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

// The order counts: it has to be the one in which delete_all takes the files, since the test below
// works out from a position here which files are gone.
const std::vector<std::string> kSeven = {"hgbwname.dat", "hgbwloca.dat", "hgbwcalf.dat", "hgbwcalt.dat",
                                         "hgbwcall.dat", "hgbwout.dat",  "hgbwsort.dat"};

TEST(WorkFiles, RemoveStaleRemovesWhateverIsThereAndNothingElse) {
  TempDir dir;
  dir.write_file("hgbwname.dat", "\"OLD\"\r\n");
  dir.write_file("hgbwcall.dat", "\"09:00\"\r\n");
  dir.write_file("hgbwsort.dat", "x\r\n");
  dir.write_file("hgbell.cfg", "keep");
  work_files::remove_stale(system_file_system());
  for (const std::string& name : kSeven) EXPECT_FALSE(dir.exists(name)) << name;
  EXPECT_TRUE(dir.exists("hgbell.cfg"));
  // Nothing there at all is fine too.
  work_files::remove_stale(system_file_system());
}

TEST(WorkFiles, DeleteAllStopsAtTheFirstMissingFile) {
  // The <= gives one more pass, in which no file is missing and delete_all must succeed.
  for (std::size_t missing = 0; missing <= kSeven.size(); ++missing) {
    TempDir dir;
    for (std::size_t i = 0; i < kSeven.size(); ++i) {
      if (i != missing) dir.write_file(kSeven[i], "x");
    }
    if (missing == kSeven.size()) {
      work_files::delete_all(system_file_system());
    } else {
      const RunError error = testing::run_error_of([&] { work_files::delete_all(system_file_system()); });
      EXPECT_EQ(std::string(error.what()), "cannot delete " + kSeven[missing] + ": " + error_text(ENOENT));
    }
    for (std::size_t i = 0; i < kSeven.size(); ++i) {
      // With missing = 2, files 0 and 1 are already deleted and 3 to 6 still stand.
      EXPECT_EQ(dir.exists(kSeven[i]), i > missing && missing < kSeven.size()) << kSeven[i] << " missing " << missing;
    }
  }
}

}  // namespace
}  // namespace hgbell
