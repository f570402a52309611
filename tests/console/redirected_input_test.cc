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
const TextForm kUtf8 = TextForm::of(TextForm::Kind::kUtf8);
const TextForm kBytes = TextForm::of(TextForm::Kind::kBytes);

/// ISO-8859-1, whose bytes 128 to 255 are the characters of the same number.
TextForm latin1(TextForm::Kind kind) {
  TextForm form = TextForm::of(kind);
  form.charset = "ISO-8859-1";
  for (std::size_t i = 0; i < 128; ++i) form.upper[i] = static_cast<char32_t>(0x80 + i);
  return form;
}
/// Code page 1252 as far as the tests go: the euro sign, e acute, and a
/// byte it leaves undefined.
TextForm windows_1252() {
  TextForm form;
  form.charset = "code page 1252";
  form.upper[0x80 - 0x80] = 0x20AC;
  form.upper[0xE9 - 0x80] = 0x00E9;
  form.upper[0xFC - 0x80] = 0x00FC;
  return form;
}

std::vector<std::string> lines_of(const std::string& input, const TextForm& form = kBytes) {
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
  for (const Case& c : cases) {
    EXPECT_EQ(lines_of(c.input, kUtf8), c.lines) << c.name;
    EXPECT_EQ(lines_of(c.input, latin1(TextForm::Kind::kEightBit)), c.lines) << c.name << ", in ISO-8859-1";
  }
  EXPECT_EQ(lines_of("Café\n"), std::vector<std::string>{"Caf\x82"}) << "a character set not read";
}

// A line that is not UTF-8 is read from the form's character set of a byte
// a character where code page 437 has the character; whatever is kept as it
// came is said. A path is the file system's name: bytes, except where files
// are named in code page 437.
TEST(RedirectedInput, EachFormsBytes) {
  const struct {
    const char* name;
    TextForm form;
    std::string input;
    std::string text;
    bool kept;
    std::string path;
  } cases[] = {
      {"ISO-8859-1", latin1(TextForm::Kind::kEightBit), "Caf\xE9 M\xFCnchen", "Caf\x82 M\x81nchen", false,
       "Caf\xE9 M\xFCnchen"},
      {"ISO-8859-1, a character 437 lacks", latin1(TextForm::Kind::kEightBit), "\xC3x\xE9", "\xC3x\x82", true,
       "\xC3x\xE9"},
      {"ISO-8859-1, UTF-8 first", latin1(TextForm::Kind::kEightBit), "Caf\xC3\xA9", "Caf\x82", false, "Caf\xC3\xA9"},
      {"Notepad's ANSI", windows_1252(), "Caf\xE9", "Caf\x82", false, "Caf\x82"},
      {"Notepad's UTF-8", windows_1252(), "Caf\xC3\xA9", "Caf\x82", false, "Caf\x82"},
      {"1252's euro sign, which 437 lacks", windows_1252(), "5\x80", "5\x80", true, "5\x80"},
      {"a byte 1252 leaves undefined", windows_1252(), "a\x81", "a\x81", true, "a\x81"},
      {"a UTF-8 locale, not UTF-8", kUtf8, "Caf\xE9", "Caf\xE9", true, "Caf\xE9"},
      {"a character set not read", kBytes, "Caf\xE9", "Caf\xE9", true, "Caf\xE9"},
      {"ASCII in any", kBytes, "Cafe", "Cafe", false, "Cafe"},
  };
  for (const auto& c : cases) {
    const int fd = pipe_holding(c.input + "\n" + c.input + "\nascii\n");
    RedirectedInput reader(fd, c.form);
    EXPECT_EQ(reader.read_line(), c.text) << c.name;
    EXPECT_EQ(reader.kept_bytes(), c.kept) << c.name;
    EXPECT_EQ(reader.read_line(RedirectedInput::Kind::kPath), c.path) << c.name << ", a path";
    EXPECT_EQ(reader.read_line(), "ascii") << c.name;
    EXPECT_FALSE(reader.kept_bytes()) << c.name << ", the line after";
    ::close(fd);
  }
}

// A byte order mark begins only the input, not a line after it; a path in a
// UTF-8 locale keeps its UTF-8 and counts characters, as a text line does.
TEST(RedirectedInput, AByteOrderMarkAndPaths) {
  // After the first line it is a character, one that code page 437 lacks.
  EXPECT_EQ(lines_of("\xEF\xBB\xBFone\n\xEF\xBB\xBFtwo\n"), (std::vector<std::string>{"one", "refused U+FEFF"}));
  EXPECT_EQ(lines_of("\xEF\xBB\xBF"
                     "Café\n",
                     kUtf8),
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
    RedirectedInput reader(fd, kUtf8);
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
