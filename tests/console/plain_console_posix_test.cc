/*
 * Gives a PlainConsole a pipe for its output and empties it after each write, which shows that
 * text leaves at once while its line end is held until a later row, or finish(), calls for it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/number_form.h"
#include "base/run_error.h"
#include "console/plain_console.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(PlainConsolePosix, TextGoesOutAtOnceAndOnlyTheLineEndWaitsForTheNextRow) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // This process keeps the writing end open, so a blocking read of the emptied pipe would wait
  // forever; now it fails and ends the loop in drained().
  ASSERT_EQ(::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK), 0);
  auto drained = [&] {
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  };
  {
    PlainConsole console(-1, pipe_fds[1], -1);
    console.write_line_at(9, 15, 14, "Waiting for the other run.   ");
    EXPECT_EQ(drained(), "Waiting for the other run.");
    console.write_line_at(13, 18, 12, "ERROR:");
    EXPECT_EQ(drained(), "\nERROR:");
    // "ERROR:" ends in column 23, so text at column 25 needs one blank before it.
    console.write_line_at(13, 25, 15, "Please check.");
    EXPECT_EQ(drained(), " Please check.");
    console.write_line_at(13, 1, 15, "left of it");  // cannot go before what is out
    EXPECT_EQ(drained(), "\nleft of it");
    console.write_line_at(14, 1, 15, "   ");  // a row of blanks ends the line, and shows nothing
    EXPECT_EQ(drained(), "\n");
    console.write_line_at(15, 1, 15, "last");
    console.finish();
  }
  EXPECT_EQ(drained(), "last\n");
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

}  // namespace
}  // namespace hgbell
