#include "console/redirected_input.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "base/run_error.h"

namespace hgbell {
namespace {

/// Every line of `input` as read from a pipe, until the input ends.
std::vector<std::string> lines_of(const std::string& input) {
  int fds[2];
#ifdef _WIN32
  EXPECT_EQ(::_pipe(fds, 1 << 20, _O_BINARY), 0);
#else
  EXPECT_EQ(::pipe(fds), 0);
#endif
  EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  RedirectedInput reader(fds[0]);
  std::vector<std::string> lines;
  for (;;) {
    try {
      lines.push_back(reader.read_line());
    } catch (const RunError& error) {
      EXPECT_STREQ(error.what(), "cannot read standard input: input past end of file");
      break;
    }
  }
  ::close(fds[0]);
  return lines;
}

TEST(RedirectedInput, LinesAsTheKeyboardWouldGiveThem) {
  const std::string full(255, 'x');
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF and CR LF ends", "one\ntwo\r\n\r\n\nlast\r\n", {"one", "two", "", "", "last"}},
      {"blanks kept", "  a b  \r\n", {"  a b  "}},
      {"a last line without a line end", "one\r\nlast", {"one", "last"}},
      {"a CR at the very end ends the last line", "one\r", {"one"}},
      {"a CR inside the line is kept", "a\rb\r\r\n", {"a\rb\r"}},
      {"no input at all", "", {}},
      {"tabs to the next multiple of 8",
       "\ta\tb\n1234567\t|\n12345678\t|\n",
       {"        a       b", "1234567 |", "12345678        |"}},
      {"the 256th character is dropped", full + "yz\r\nnext\n", {full, "next"}},
      {"a CR LF after 255 characters is still a line end", full + "\r\n", {full}},
      {"a tab past 255 is dropped whole", std::string(250, 'x') + "\tab\n", {std::string(250, 'x') + "ab"}},
      {"a tab that just fits", std::string(247, 'x') + "\t\n", {std::string(247, 'x') + " "}},
      {"bytes kept unchanged", "caf\x82 \"q\", 1\x1b\n", {"caf\x82 \"q\", 1\x1b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.input), c.lines) << c.name;
}

}  // namespace
}  // namespace hgbell
