// A pause passes through the console's clock: without a keyboard it is one
// wait of the clock, the whole pause; at a keyboard a key ends it, and is
// dropped. (The pause at a keyboard that no key ends is e2e.error_screen's.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/terminal_console.h"
#include "support/test_clock.h"

namespace hgbell {
namespace {

using std::chrono::milliseconds;

/// A pseudo-terminal in raw mode: the console reads the keyboard side, the
/// test types at the other.
class Keyboard {
 public:
  Keyboard() {
    typing_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (typing_ < 0 || ::grantpt(typing_) != 0 || ::unlockpt(typing_) != 0) return;
    keys_ = ::open(::ptsname(typing_), O_RDWR | O_NOCTTY);
    termios settings{};
    if (keys_ >= 0 && ::tcgetattr(keys_, &settings) == 0) {
      ::cfmakeraw(&settings);
      ::tcsetattr(keys_, TCSANOW, &settings);
    }
  }
  ~Keyboard() {
    if (keys_ >= 0) ::close(keys_);
    if (typing_ >= 0) ::close(typing_);
  }
  bool open() const { return keys_ >= 0; }
  /// Types a key, and waits until the terminal has passed it on.
  void type() const {
    ASSERT_EQ(::write(typing_, "x", 1), 1);
    pollfd look{keys_, POLLIN, 0};
    ASSERT_EQ(::poll(&look, 1, 5000), 1);
  }
  /// Whether a typed byte is there to read.
  bool key_left() const {
    pollfd look{keys_, POLLIN, 0};
    return ::poll(&look, 1, 0) > 0;
  }
  int keys() const { return keys_; }

 private:
  int typing_ = -1;
  int keys_ = -1;
};

class TerminalConsolePause : public ::testing::Test {
 protected:
  TerminalConsolePause() : null_(::open("/dev/null", O_WRONLY)) {}
  ~TerminalConsolePause() override { ::close(null_); }
  int null_;
  testing::TestClock clock;
};

TEST_F(TerminalConsolePause, WithoutAKeyboardItIsOneWaitOfTheWholePause) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    TerminalConsole console(pipe_ends[0], null_, null_, clock);
    console.pause(milliseconds(4000));
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  EXPECT_EQ(clock.waits(), std::vector<milliseconds>{milliseconds(4000)});
}

TEST_F(TerminalConsolePause, AtAKeyboardAKeyEndsItAndIsDropped) {
  const Keyboard keyboard;
  if (!keyboard.open()) GTEST_SKIP() << "no pseudo-terminal";
  keyboard.type();
  {
    TerminalConsole console(keyboard.keys(), null_, null_, clock);
    console.pause(milliseconds(4000));
  }
  EXPECT_TRUE(clock.waits().empty()) << "a keyboard's pause slept";
  EXPECT_FALSE(keyboard.key_left()) << "the key that ended the pause was left to read";
}

}  // namespace
}  // namespace hgbell
