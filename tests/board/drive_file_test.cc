/*
 * Tests how the drive lines of hgbell.env are read, combined with the environment and written
 * back. Parsing turns the text into folders by drive letter plus a warning for each line it can't
 * use, and combining lays the environment over that result. Writing goes the other way: it puts
 * drive lines into existing text, and the results are parsed again to show that both sides agree
 * on quoting. The last test does this with a real file in a temporary folder, where the return
 * value tells whether anything was written.
 */
#include "board/drive_file.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hgbell {
namespace {

// The lines a sysop writes, and those systemd's EnvironmentFile= takes too.
TEST(DriveFile, ReadsTheDrivesAndWarnsOfEveryOtherLine) {
  struct Case {
    const char* text;
    std::map<char, std::string> folders;
    std::vector<std::string> warnings;
  } cases[] = {
      {"HGBELL_DRIVE_C=/srv/bbs\n", {{'C', "/srv/bbs"}}, {}},
      {"HGBELL_DRIVE_C=/srv/bbs", {{'C', "/srv/bbs"}}, {}},  // no line end at the end
      {"HGBELL_DRIVE_C=/srv/bbs\r\nHGBELL_DRIVE_D=/srv/d\r\n", {{'C', "/srv/bbs"}, {'D', "/srv/d"}}, {}},
      {"# drives\n\n; also a comment\n  \t\n  # indented\nHGBELL_DRIVE_Z=/z\n", {{'Z', "/z"}}, {}},
      {"  HGBELL_DRIVE_C = /srv/bbs  \n", {{'C', "/srv/bbs"}}, {}},
      {"HGBELL_DRIVE_C=\"/srv/node 1\"\nHGBELL_DRIVE_D='/srv/d d'\n", {{'C', "/srv/node 1"}, {'D', "/srv/d d"}}, {}},
      {"HGBELL_DRIVE_C=/srv/a b#c\n", {{'C', "/srv/a b#c"}}, {}},  // a # within a value is the value's
      {"HGBELL_DRIVE_C=\n", {{'C', ""}}, {}},                      // empty: a run says so
      {"HGBELL_DRIVE_C=/old\nHGBELL_DRIVE_C=/new\n", {{'C', "/new"}}, {}},
      {"HGBELL_DRIVE_C=/srv/bbs\nLANG=C\n",
       {{'C', "/srv/bbs"}},
       {"Line 2 of hgbell.env, \"LANG=C\", names no drive (HGBELL_DRIVE_A to HGBELL_DRIVE_Z): it is left out."}},
      {"HGBELL_DRIVE_c=/x\nHGBELL_DRIVE_CD=/x\nHGBELL_DRIVE_=/x\r\n",
       {},
       {"Line 1 of hgbell.env, \"HGBELL_DRIVE_c=/x\", names no drive (HGBELL_DRIVE_A to HGBELL_DRIVE_Z): it is left "
        "out.",
        "Line 2 of hgbell.env, \"HGBELL_DRIVE_CD=/x\", names no drive (HGBELL_DRIVE_A to HGBELL_DRIVE_Z): it is left "
        "out.",
        "Line 3 of hgbell.env, \"HGBELL_DRIVE_=/x\", names no drive (HGBELL_DRIVE_A to HGBELL_DRIVE_Z): it is left "
        "out."}},
      {"\n/srv/bbs\r\nexport HGBELL_DRIVE_C=/x\n=/x\nHGBELL_DRIVE_D=\"/x\nHGBELL_DRIVE_E='\n",
       {},
       {"Line 2 of hgbell.env, \"/srv/bbs\", is not NAME=FOLDER: it is left out.",
        "Line 3 of hgbell.env, \"export HGBELL_DRIVE_C=/x\", is not NAME=FOLDER: it is left out.",
        "Line 4 of hgbell.env, \"=/x\", is not NAME=FOLDER: it is left out.",
        "Line 5 of hgbell.env, \"HGBELL_DRIVE_D=\"/x\", is not NAME=FOLDER: it is left out.",
        "Line 6 of hgbell.env, \"HGBELL_DRIVE_E='\", is not NAME=FOLDER: it is left out."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DriveFile file = parse_drive_file(c.text);
    EXPECT_EQ(file.folders, c.folders);
    EXPECT_EQ(file.warnings, c.warnings);
  }
}

// A variable set where hgbell runs is taken over the file's, and the log
// says so where the two differ.
TEST(DriveFile, TheEnvironmentOverridesTheFile) {
  // A stand-alone lookup keeps the test independent of the variables set where it runs. nullopt
  // means that the variable is not set, and only then does the file's folder count.
  const DriveFolders environment = [](char letter) -> std::optional<std::string> {
    if (letter == 'C') return std::string("/from/shell");
    if (letter == 'D') return std::string("/same");
    return std::nullopt;
  };
  const DriveFile file = parse_drive_file("HGBELL_DRIVE_C=/from/file\nHGBELL_DRIVE_D=/same\nHGBELL_DRIVE_E=/e\nX=1\n");
  const DriveMapping mapping = combine_drives(environment, file);
  EXPECT_EQ(mapping.drives('C'), std::optional<std::string>("/from/shell"));
  EXPECT_EQ(mapping.drives('D'), std::optional<std::string>("/same"));
  EXPECT_EQ(mapping.drives('E'), std::optional<std::string>("/e"));
  EXPECT_EQ(mapping.drives('F'), std::nullopt);
  // Only C is listed: D has the same folder in both places, and E is set in the file alone.
  EXPECT_EQ(mapping.overridden, std::vector<std::string>{
                                    "HGBELL_DRIVE_C is /from/shell, from the environment (hgbell.env has /from/file)"});
  // The warning about "X=1" has to survive the combining, or the log would lose it.
  EXPECT_EQ(mapping.warnings, file.warnings);
}

// Setup's drives go into the file without disturbing what the sysop wrote.
TEST(DriveFile, NewDrivesKeepEveryOtherLine) {
  struct Case {
    const char* text;
    std::map<char, std::string> folders;
    // The exact text expected, or null where only reading it back matters. A drive already in the
    // file is replaced where it stands, with that line's own line ending but without its old
    // blanks and quotes. If it stands there twice, both lines change, since the last one wins on
    // reading. A new drive goes at the end, after a line end is added if the last line had none.
    // Empty text first gets a heading comment.
    const char* written;
  } cases[] = {
      {"",
       {{'C', "/srv/bbs"}},
       "# The folders that the BBS sees as its drives, for hgbell in this folder.\nHGBELL_DRIVE_C=/srv/bbs\n"},
      {"# mine\nHGBELL_DRIVE_D=/d\nLANG=C\n", {{'C', "/c"}}, "# mine\nHGBELL_DRIVE_D=/d\nLANG=C\nHGBELL_DRIVE_C=/c\n"},
      {"# mine\r\n  HGBELL_DRIVE_C = '/old'\r\n; end\r\n",
       {{'C', "/new"}},
       "# mine\r\nHGBELL_DRIVE_C=/new\r\n; end\r\n"},
      {"HGBELL_DRIVE_D=/d", {{'C', "/c"}}, "HGBELL_DRIVE_D=/d\nHGBELL_DRIVE_C=/c\n"},
      {"HGBELL_DRIVE_C=/a\nX\nHGBELL_DRIVE_C=/b\n", {{'C', "/c"}}, "HGBELL_DRIVE_C=/c\nX\nHGBELL_DRIVE_C=/c\n"},
      {"", {{'C', "/srv/node 1"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string written = with_drive_lines(c.text, c.folders);
    if (c.written != nullptr) {
      EXPECT_EQ(written, c.written);
    }
    // Read back, the file gives each folder as given, and no warning.
    const DriveFile back = parse_drive_file(written);
    // Only the drives passed in are compared, because the text may hold others, such as D in the
    // second case, that must stay as well.
    for (const auto& [letter, folder] : c.folders) EXPECT_EQ(back.folders.at(letter), folder);
  }
  // Folders with blanks, quotes or backslashes come back as they were.
  for (const std::string folder : {"/srv/node 1", " lead", "/it's", "/a\"b", "/back\\slash", "'quoted'"}) {
    // Reading trims blanks around a value and takes off a surrounding pair of quotes, so " lead"
    // and "'quoted'" would come back changed if they were written bare.
    const DriveFile back = parse_drive_file(with_drive_lines("", {{'C', folder}}));
    EXPECT_EQ(back.folders.at('C'), folder);
    EXPECT_TRUE(back.warnings.empty());
  }
}

// Written only when a drive is new or other than the file has it.
TEST(DriveFile, IsWrittenOnlyForAChange) {
  testing::TempDir dir;
  EXPECT_TRUE(write_drive_file(system_file_system(), Acting::kAsUser, {{'C', "/c"}}, true));
  const std::string first = dir.read_file("hgbell.env");
  // The newline in front shows that the drive line isn't the first: a new file starts with the
  // heading comment.
  EXPECT_NE(first.find("\nHGBELL_DRIVE_C=/c\n"), std::string::npos);
  dir.write_file("hgbell.env", "HGBELL_DRIVE_C = \"/c\"\n# kept\n");
  // What is compared is the folder as read, not the text of the line, so the blanks and quotes
  // around /c make no change and the file stays as the sysop wrote it.
  EXPECT_FALSE(write_drive_file(system_file_system(), Acting::kAsUser, {{'C', "/c"}}, true));
  EXPECT_EQ(dir.read_file("hgbell.env"), "HGBELL_DRIVE_C = \"/c\"\n# kept\n");
  // With no drives there is nothing to change, so nothing is written.
  EXPECT_FALSE(write_drive_file(system_file_system(), Acting::kAsUser, {}, true));
  EXPECT_TRUE(write_drive_file(system_file_system(), Acting::kAsUser, {{'C', "/c"}, {'D', "/d"}}, true));
  // D is new and makes the write necessary, but C's line keeps its blanks and quotes: a drive
  // whose folder is unchanged is not rewritten along with the others.
  EXPECT_EQ(dir.read_file("hgbell.env"), "HGBELL_DRIVE_C = \"/c\"\n# kept\nHGBELL_DRIVE_D=/d\n");
}

}  // namespace
}  // namespace hgbell
