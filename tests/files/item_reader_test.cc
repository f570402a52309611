/*
 * Feeds ItemReader small files written byte for byte and compares the items or whole lines it
 * returns. Two helpers read a file until at_end() is true, so the tables pin where a file ends as
 * well as where its values are split. Further tests read past the end, open a missing file, cross
 * the buffer's edge and skip a byte order mark, also through a file system that hands out one byte
 * per read. The last test checks how fixed_width() cuts and pads.
 */
#include "files/item_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/fixed_width.h"
#include "base/run_error.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using namespace std::string_literals;

/// Reads every item of a file until the end-of-file test says it is over.
std::vector<std::string> all_items(const std::string& bytes) {
  testing::TempDir dir;
  dir.write_file("f.dat", bytes);
  ItemReader reader(system_file_system(), "f.dat");
  std::vector<std::string> items;
  while (!reader.at_end()) items.push_back(reader.read_item());
  return items;
}

// The same loop as all_items(), with whole lines. at_end() is asked before each read, so a final
// CR LF adds no empty line after it: "\r\n\r\n" gives two lines, not three.
std::vector<std::string> all_lines(const std::string& bytes) {
  testing::TempDir dir;
  dir.write_file("f.dat", bytes);
  ItemReader reader(system_file_system(), "f.dat");
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.push_back(reader.read_whole_line());
  return lines;
}

// Shared by both tables; for whole lines, items holds the expected lines. bytes is a std::string
// so that the rows with an s suffix keep their NULs, where a plain literal would stop at the first
// one.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
};

// A quote opens a quoted value only at the start of an item. In "a"b" the second quote closes a,
// then b starts an unquoted item in which the last quote is plain text, giving a and b".
TEST(ItemReader, SplitsItemsAsTheLineFormatsSay) {
  // Some literals are split after \x1a because a following c would be read as another hex digit of
  // the escape.
  const ReadCase cases[] = {
      {"quoted", "\"abc\"\r\n", {"abc"}},
      {"empty quoted", "\"\"\r\n", {""}},
      {"blanks kept inside quotes", "\"  a b  \"\r\n", {"  a b  "}},
      {"comma inside quotes", "\"Smith, John\"\r\n\"x\"\r\n", {"Smith, John", "x"}},
      {"inner quote ends the value", "\"a\"b\"\r\n", {"a", "b\""}},
      {"unquoted trimmed and split", "  ab ,cd\r\n", {"ab", "cd"}},
      {"tabs lead trimmed, trail kept", "\t x\t \r\n", {"x\t"}},
      {"empty line is an empty item", "\r\n\"b\"\r\n", {"", "b"}},
      {"blank line is an empty item", "   \r\n\"b\"\r\n", {"", "b"}},
      {"leading comma", ",x\r\n", {"", "x"}},
      {"quoted item spans lines", "\"a\r\nb\"\r\n", {"a\r\nb"}},
      {"blanks after closing quote", "\"a\"   ,\"b\"\r\n", {"a", "b"}},
      {"byte after closing quote starts next", "\"a\"x\r\n", {"a", "x"}},
      {"lone LF is not a line end", "a\nb\r\nc\r\n", {"ab", "c"}},
      {"NULs dropped", "\"a\0b\"\r\nc\0d\r\n"s, {"ab", "cd"}},
      {"last line without CR LF", "\"a\"\r\nlast", {"a", "last"}},
      {"unterminated quote runs to the end", "\"abc", {"abc"}},
      {"byte 26 ends the file", "\"a\"\r\n\x1a\"b\"\r\n", {"a"}},
      {"byte 26 inside a value ends it",
       "\"ab\x1a"
       "c\"\r\n",
       {"ab"}},
      {"CR without LF ends an item", "a\rb\r", {"a", "b"}},
      {"numbers are text items", "12\r\n-1\r\n", {"12", "-1"}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(all_items(c.bytes), c.items) << c.name;
}

// Here only a line end, byte 26 or the end of the file stops a value. A lone LF stays in the line,
// while read_item() drops it: a\nb is kept whole here but becomes ab there.
TEST(ItemReader, WholeLinesKeepBlanksCommasAndQuotes) {
  const ReadCase cases[] = {
      {"plain", " a, \"b\" \r\nc\r\n", {" a, \"b\" ", "c"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"last line without CR LF", "x\r\ny", {"x", "y"}},
      {"lone LF kept", "a\nb\r\n", {"a\nb"}},
      {"NULs dropped", "a\0\0b\r\n"s, {"ab"}},
      {"byte 26 ends the file", "x\r\n\x1ay\r\n", {"x"}},
      {"byte 26 ends the file inside a line",
       "ab\x1a"
       "cd\r\ne\r\n",
       {"ab"}},
      {"NULs and a byte 26 after them",
       "a\0b\0\x1a"
       "c\r\n"s,
       {"ab"}},
      {"CR without LF", "a\rb", {"a", "b"}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(all_lines(c.bytes), c.items) << c.name;
}

// Both kinds of read share one position: read_item() also consumes the CR LF after the closing
// quote, so the whole line that follows is "last" and not an empty one.
TEST(ItemReader, ReadingPastTheEndIsAnError) {
  testing::TempDir dir;
  dir.write_file("f.dat", "\"a\"\r\nlast");
  ItemReader reader(system_file_system(), "f.dat");
  EXPECT_EQ(reader.read_item(), "a");
  EXPECT_EQ(reader.read_whole_line(), "last");
  EXPECT_TRUE(reader.at_end());
  const RunError error = testing::run_error_of([&] { reader.read_item(); });
  EXPECT_STREQ(error.what(), "cannot read f.dat: input past end of file");
  EXPECT_THROW(reader.read_whole_line(), RunError);
}

// Blanks followed by CR LF do make an empty item; without a line end there is nothing to return,
// and the read throws.
TEST(ItemReader, BlanksBeforeTheEndAreNoItem) {
  testing::TempDir dir;
  dir.write_file("f.dat", "   ");
  ItemReader reader(system_file_system(), "f.dat");
  EXPECT_THROW(reader.read_item(), RunError);
}

// The constructor opens the file, so the error comes before anything is read.
TEST(ItemReader, MissingFileNamesTheFileAndTheSystemReason) {
  testing::TempDir dir;
  const RunError error = testing::run_error_of([&] { ItemReader reader(system_file_system(), "none.dat"); });
  EXPECT_STREQ(error.what(), "cannot open none.dat: No such file or directory");
}

TEST(ItemReader, ValuesLongerThanTheBufferArriveWhole) {
  std::string big(200000, 'x');
  // The short second item shows that reading goes on at the right byte after the long one.
  EXPECT_EQ(all_items("\"" + big + "\"\r\n\"y\"\r\n"), (std::vector<std::string>{big, "y"}));
  // A whole line over three buffers, with a NUL where one buffer ends.
  std::string line = big;
  // Index 65535 is the last byte of the first 64 KiB. The NUL is dropped, so 199999 of the 200000
  // bytes come back.
  line[64 * 1024 - 1] = '\0';
  std::string kept = big;
  kept.erase(64 * 1024 - 1, 1);
  EXPECT_EQ(all_lines(line + "\r\nz"), (std::vector<std::string>{kept, "z"}));
}

/// Hands out one byte per read, so a mark arrives in three reads.
class OneByteReads : public testing::FaultyFileSystem {
 public:
  OneByteReads() { short_reads(1); }
};

// The mark must go before the first read: left in place, it would make the quote an inner byte,
// and "Wolf, BBS" would be split at its comma.
TEST(ItemReader, AByteOrderMarkAtTheStartIsPassedOver) {
  const std::string kMark = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    std::string first_item;
  } cases[] = {
      {kMark + "\"Wolf, BBS\"\r\n", "Wolf, BBS"},
      {kMark + "Plain\r\n", "Plain"},
      {"\"No mark\"\r\n", "No mark"},
      {"\xEF\xBBX\r\n", "\xEF\xBBX"},  // the start of a mark is text
      {"\xEF\r\n", "\xEF"},
      {kMark + kMark + "x\r\n", kMark + "x"},  // only one, at the very start
  };
  OneByteReads one_byte;
  // The cast gives both list elements the type FileSystem*, which the braced list needs.
  for (FileSystem* files : {&system_file_system(), static_cast<FileSystem*>(&one_byte)}) {
    for (const Case& c : cases) {
      testing::TempDir dir;
      dir.write_file("hgbell.cfg", c.bytes);
      ItemReader reader(*files, "hgbell.cfg");
      reader.skip_byte_order_mark();
      EXPECT_EQ(reader.read_item(), c.first_item) << c.bytes;
      EXPECT_TRUE(reader.at_end()) << c.bytes;
    }
    testing::TempDir dir;
    dir.write_file("empty", kMark);
    ItemReader reader(*files, "empty");
    reader.skip_byte_order_mark();
    EXPECT_TRUE(reader.at_end());
  }
}

// Cutting keeps the leading characters, and padding adds blanks on the right.
TEST(FixedWidth, CutsAndPads) {
  EXPECT_EQ(fixed_width(std::string(31, 'n'), 26), std::string(26, 'n'));
  EXPECT_EQ(fixed_width("abcde", 26), "abcde" + std::string(21, ' '));
  EXPECT_EQ(fixed_width("123", 2), "12");
  EXPECT_EQ(fixed_width("", 3), "   ");
}

}  // namespace
}  // namespace hgbell
