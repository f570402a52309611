/*
 * Drives PlainConsole through the Console calls a full screen would get and checks the plain text
 * that comes out. Rows, columns and colours go in; trimmed lines without escapes come out, with
 * causes and warnings on standard error. Output goes to real files, which are read back only after
 * finish() and after the descriptors are closed.
 */
#include "console/plain_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/number_form.h"
#include "base/run_error.h"
#include "console/stream_io.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

/// Runs `draw` on a plain console whose output goes to files, and returns
/// what it wrote to standard output and standard error.
template <typename Draw>
std::pair<std::string, std::string> plain_output(Draw draw, const std::string& input = "") {
  // The new directory is empty, so the files opened below start with no old content.
  testing::TempDir dir;
  dir.write_file("in", input);
  int in = ::open("in", O_RDONLY);
  int out = ::open("out", O_WRONLY | O_CREAT, 0644);
  int err = ::open("err", O_WRONLY | O_CREAT, 0644);
  {
    PlainConsole console(in, out, err);
    draw(console);
    console.finish();
  }
  ::close(in);
  ::close(out);
  ::close(err);
  return {dir.read_file("out"), dir.read_file("err")};
}

// The label fills columns 29 to 53 of row 13, so the number written at column 53 starts on its
// last blank and the line reads "Today: 12". Moving back to column 29 of the same row starts a new
// line, "again".
TEST(PlainConsole, EachRowBecomesOneTrimmedLineWithoutEscapes) {
  auto [out, err] = plain_output([](Console& console) {
    console.set_colour(14, 0);
    console.move_cursor(1, 26);
    console.write_line("Title");
    console.move_cursor(13, 29);
    console.set_colour(3, 0);
    console.write_line("Different Callers Today: ");
    console.move_cursor(13, 53);
    console.set_colour(15, 0);
    console.write_line(number_form(12));
    console.move_cursor(13, 29);
    console.write_line("again");
  });
  EXPECT_EQ(out, with_line_ends("Title\nDifferent Callers Today: 12\nagain\n"));
  EXPECT_EQ(err, "");
}

// "ERROR:" ends at column 23 and the next text starts at column 25, which leaves one blank between
// them in the joined line.
TEST(PlainConsole, ReportsTheCauseOnStandardError) {
  auto [out, err] = plain_output([](Console& console) {
    console.clear_screen();
    console.move_cursor(13, 18);
    console.write_line("ERROR:");
    console.move_cursor(13, 25);
    console.write_line("Please check HGBELL.CFG file for errors.");
    console.report_cause(RunError("cannot open hgbell.cfg", "No such file or directory"));
  });
  EXPECT_EQ(out, with_line_ends("ERROR: Please check HGBELL.CFG file for errors.\n"));
  EXPECT_EQ(err, with_line_ends("hgbell: cannot open hgbell.cfg: No such file or directory\n"));
}

TEST(PlainConsole, AWarningOrACauseStartsALineOfItsOwnWhereBothStreamsShareOneFile) {
  // As 2>&1 gives them: standard error a copy of standard output's
  // descriptor, one file and one offset.
  const auto one_file = [](auto draw) {
    testing::TempDir dir;
    int out = ::open("both", O_WRONLY | O_CREAT, 0644);
    // A copy shares the file offset. Opening the file a second time would give an offset of its
    // own, and the two streams would overwrite each other.
    int err = ::dup(out);
    {
      PlainConsole console(-1, out, err);
      console.move_cursor(14, 7);
      console.write_line("If HgBell does not run properly, check the HGBELL.CFG file for errors.");
      // The row above has been written but not yet ended; the message must end it first.
      draw(console);
      console.move_cursor(20, 1);
      console.write_line("after");
      console.finish();
    }
    ::close(out);
    ::close(err);
    return dir.read_file("both");
  };
  const std::string row = "If HgBell does not run properly, check the HGBELL.CFG file for errors.\n";
  EXPECT_EQ(one_file([](Console& console) { console.write_warning(16, 1, 12, "A and B"); }),
            with_line_ends(row + "hgbell: warning: A and B\nafter\n"));
  EXPECT_EQ(one_file([](Console& console) { console.report_cause(RunError("cannot read X", "Gone")); }),
            with_line_ends(row + "hgbell: cannot read X: Gone\nafter\n"));
}

TEST(PlainConsole, ReadsRedirectedLines) {
  std::vector<std::string> lines;
  plain_output(
      [&](Console& console) {
        // Four lines are there, so the fifth read must fail. The last has no line end and still
        // counts, cut from 300 characters to 255. In the third, the tabs fill up to columns 8 and
        // 16: eight blanks, a, seven blanks, b.
        for (int i = 0; i < 4; ++i) lines.push_back(console.read_line());
        EXPECT_TRUE(std::string(testing::run_error_of([&] { console.read_line(); }).what())
                        .ends_with(": input past end of file"));
      },
      "one\r\n two \n\ta\tb\n" + std::string(300, 'x'));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", " two ", "        a       b", std::string(255, 'x')}));
}

}  // namespace
}  // namespace hgbell
