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

#include "base/cp437.h"
#include "base/run_error.h"
#include "console/console.h"

namespace hgbell {
namespace {

/// The reading end of a pipe that holds `input`, its writer gone.
int pipe_holding(const std::string& input) {
  int fds[2];
#ifdef _WIN32
  EXPECT_EQ(::_pipe(fds, 1 << 20, _O_BINARY), 0);
#else
  EXPECT_EQ(::pipe(fds), 0);
#endif
  EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  return fds[0];
}

/// Every line of `input` as read from a pipe, until the input ends.
std::vector<std::string> lines_of(const std::string& input, TextForm form = TextForm::kCodePage437) {
  const int fd = pipe_holding(input);
  RedirectedInput reader(fd, form);
  std::vector<std::string> lines;
  for (;;) {
    try {
      lines.push_back(reader.read_line());
    } catch (const RunError& error) {
      EXPECT_STREQ(error.what(), "cannot read standard input: input past end of file");
      break;
    } catch (const UnstorableCharacter& refused) {
      lines.push_back("refused " + cp437::code_point_name(refused.character));
    }
  }
  ::close(fd);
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

// In a UTF-8 locale a line that is UTF-8 becomes code page 437, one byte a
// character, before tabs and the 255 are counted; any other line is bytes.
TEST(RedirectedInput, Utf8LinesInAUtf8Locale) {
  std::string e_acute_256;
  for (int i = 0; i < 256; ++i) e_acute_256 += "é";
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"names with accents", "Café Röhrich BBS\nTrois-Rivières\n", {"Caf\x82 R\x94hrich BBS", "Trois-Rivi\x8ares"}},
      {"a line of code page 437 bytes goes through", "Caf\x82\n", {"Caf\x82"}},
      {"each line decided by itself", "Caf\x82\nCafé\n", {"Caf\x82", "Caf\x82"}},
      {"a tab counts characters, not bytes", "é\tx\n", {"\x82       x"}},
      {"255 characters, not bytes", e_acute_256 + "\n", {std::string(255, '\x82')}},
      {"a character the code page lacks", "5 €\nnext\n", {"refused U+20AC", "next"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.input, TextForm::kUtf8), c.lines) << c.name;
  EXPECT_EQ(lines_of("Café\n"), std::vector<std::string>{"Caf\xc3\xa9"}) << "another locale keeps the bytes";
}

// A byte order mark begins only the input, not a line after it; a path in a
// UTF-8 locale keeps its UTF-8 and counts characters, as a text line does.
TEST(RedirectedInput, AByteOrderMarkAndPaths) {
  EXPECT_EQ(lines_of("\xEF\xBB\xBFone\n\xEF\xBB\xBFtwo\n"), (std::vector<std::string>{"one", "\xEF\xBB\xBFtwo"}));
  EXPECT_EQ(lines_of("\xEF\xBB\xBF"
                     "Café\n",
                     TextForm::kUtf8),
            std::vector<std::string>{"Caf\x82"});

  std::string e_acute_256;
  for (int i = 0; i < 256; ++i) e_acute_256 += "é";
  const struct {
    const char* name;
    std::string input;
    std::string line;
  } paths[] = {
      {"UTF-8 kept", "/srv/Café/日本/U.DAT", "/srv/Café/日本/U.DAT"},
      {"a tab counts characters", "é\tx", "é       x"},
      {"255 characters, not bytes", e_acute_256, e_acute_256.substr(0, 2 * 255)},
      {"not UTF-8: bytes", "Caf\x82", "Caf\x82"},
  };
  for (const auto& c : paths) {
    const int fd = pipe_holding(c.input + "\n");
    RedirectedInput reader(fd, TextForm::kUtf8);
    EXPECT_EQ(reader.read_line(RedirectedInput::Kind::kPath), c.line) << c.name;
    ::close(fd);
  }
}

// How long a line was before its cut: tabs expanded, what passed the 1020
// bytes kept counted too; 0 for a line that fitted.
TEST(RedirectedInput, TheLengthOfALineCutTo255) {
  const struct {
    const char* name;
    std::string input;
    std::size_t cut_from;
  } cases[] = {
      {"fits", std::string(255, 'x'), 0},
      {"one over", std::string(256, 'x'), 256},
      {"a tab that takes it over", std::string(250, 'x') + "\tab", 258},
      {"far past the bytes kept", std::string(2000, 'x'), 2000},
  };
  for (const auto& c : cases) {
    const int fd = pipe_holding(c.input + "\nnext\n");
    RedirectedInput reader(fd);
    EXPECT_LE(reader.read_line().size(), 255u) << c.name;
    EXPECT_EQ(reader.cut_from(), c.cut_from) << c.name;
    EXPECT_EQ(reader.read_line(), "next");
    EXPECT_EQ(reader.cut_from(), 0u) << c.name;
    ::close(fd);
  }
}

}  // namespace
}  // namespace hgbell
