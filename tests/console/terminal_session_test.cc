#include "console/terminal_session.h"

#include <gtest/gtest.h>

#include <string>

namespace hgbell {
namespace {

TEST(TerminalSession, TheRestoringBytesPutThePromptOnItsRowOrBelowTheScreen) {
  struct Case {
    int row;
    const char* bytes;
  };
  // Row 25 is still on the screen; below it the prompt needs a line of its own.
  for (const Case& c : {Case{1, "\x1b[1;1H\x1b[0m\x1b[?25h"}, Case{25, "\x1b[25;1H\x1b[0m\x1b[?25h"},
                        Case{26, "\x1b[0m\x1b[?25h\r\n"}}) {
    SCOPED_TRACE(c.row);
    char text[terminal_session::kRestoreTextSize];
    const int length = terminal_session::restore_text(text, c.row);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), c.bytes);
  }
}

}  // namespace
}  // namespace hgbell
