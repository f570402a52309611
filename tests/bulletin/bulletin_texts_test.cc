// A board name holding a line end (only a hand-edited hgbell.cfg can give
// one, between quotes) must not add lines to a bulletin: the host shows it
// by its line layout, so the title stays one line and every later line
// keeps its place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/bulletin_writing.h"
#include "bulletin/mono_bulletin.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

struct TitleCase {
  const char* bulletin;
  std::function<void(FileSystem&, const Configuration&)> write;
  const char* path;
  std::string first_line;
};

int line_ends(const std::string& bytes) {
  int count = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++count;
  return count;
}

TEST(TitleLineEnd, ALineEndInTheBoardNameBecomesBlanks) {
  const TitleCase cases[] = {
      {"MONO", [](FileSystem& f, const Configuration& c) { testing::write_mono_file(f, c, OrderedListing{}, 0); },
       "mono.bbs", " Harrow  gate  - Who Called Recently on @SYSTEMDATE@.\r\n"},
      {"ANSI", [](FileSystem& f, const Configuration& c) { testing::write_ansi_file(f, c, OrderedListing{}, 0); },
       "ansi.ans",
       "\x1b[40m\x1b[2J\x1b[1C\x1b[0;1;33mHarrow  gate \x1b[1;37m - Who Called Recently on @SYSTEMDATE@.\r\n"},
  };
  for (const TitleCase& c : cases) {
    testing::TempDir dir;
    Configuration config;
    config.board_name = "Harrow\r\ngate\n";
    config.mono_path = "mono.bbs";
    config.ansi_path = "ansi.ans";
    config.search_text = "R";
    config.parse_choices();
    c.write(system_file_system(), config);
    const std::string bytes = dir.read_file(c.path);
    EXPECT_EQ(bytes.substr(0, c.first_line.size()), c.first_line) << c.bulletin;
    // No callers and a heading line: 11 lines, as with any other name.
    EXPECT_EQ(line_ends(bytes), 11) << c.bulletin;
  }
}

}  // namespace
}  // namespace hgbell
