/*
 * Compares the exact bytes LineWriter sends through an OutputFile, then reads quoted lines back
 * with ItemReader to show that blanks and commas survive. It also covers OutputFile during
 * unwinding and the number layout that number_piece shares.
 */
#include "files/line_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/number_form.h"
#include "base/run_error.h"
#include "files/item_reader.h"
#include "files/output_file.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

TEST(LineWriter, WritesQuotedAndPlainLinesByteForByte) {
  testing::TempDir dir;
  {
    OutputFile out(system_file_system(), "f.dat");
    LineWriter lines(out);
    lines.quoted_line("abc");
    lines.quoted_line("");
    // Inner quotes are not escaped, so ItemReader would split this line into a and b".
    lines.quoted_line("a\"b");
    lines.piece("x");
    lines.number_piece(12);
    // Each number brings its own blank on both sides, which leaves two blanks between 12 and 0.
    lines.number_piece(0);
    lines.end_line();
    out.close();
  }
  EXPECT_EQ(dir.read_file("f.dat"),
            "\"abc\"\r\n"
            "\"\"\r\n"
            "\"a\"b\"\r\n"
            "x 12  0 \r\n");
}

TEST(LineWriter, QuotedLinesReadBackWithTheirBlanks) {
  testing::TempDir dir;
  {
    OutputFile out(system_file_system(), "f.dat");
    LineWriter lines(out);
    lines.quoted_line("  lead and trail  ");
    lines.quoted_line("Smith, John");
    out.close();
  }
  ItemReader reader(system_file_system(), "f.dat");
  EXPECT_EQ(reader.read_item(), "  lead and trail  ");
  EXPECT_EQ(reader.read_item(), "Smith, John");
  EXPECT_TRUE(reader.at_end());
}

TEST(OutputFile, UnwindingKeepsWhatWasWritten) {
  testing::TempDir dir;
  try {
    OutputFile out(system_file_system(), "f.dat");
    out.write("line\r\n");
    // No close() is reached here; the bytes must get to the file through the destructor.
    throw RunError("step", "failed");
  } catch (const RunError&) {
  }
  EXPECT_EQ(dir.read_file("f.dat"), "line\r\n");
}

TEST(NumberForm, BlankOrSignDigitsBlank) {
  EXPECT_EQ(number_form(7), " 7 ");
  EXPECT_EQ(number_form(0), " 0 ");
  EXPECT_EQ(number_form(12), " 12 ");
  EXPECT_EQ(number_form(-1), "-1 ");
  EXPECT_EQ(number_form(16777217), " 16777217 ");
}

}  // namespace
}  // namespace hgbell
