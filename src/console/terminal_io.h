#pragma once

#include <chrono>
#include <string_view>

#include "base/clock.h"

namespace hgbell {

/// The terminal's screen and keyboard as TerminalConsole uses them: the
/// screen is drawn with ECMA-48 bytes and the keyboard gives the bytes a
/// terminal sends for each key, whatever the platform. On POSIX both are
/// the terminal's own bytes. On Windows the screen is drawn through the
/// console API (the bytes taken apart by Ecma48Screen) and each key read
/// with ReadConsoleInputW becomes the bytes a terminal would send for it:
/// its character in code page 437, ESC [ D for Left, ESC [ 2 ~ for Insert,
/// and so on.
namespace terminal_io {

/// Draws the bytes on the screen of `fd`. False, with errno set, when the
/// terminal takes no more. On POSIX it is async-signal-safe.
bool draw(int fd, std::string_view bytes);

/// Waits at most `limit`, as `clock` measures it, for a typed byte on `fd`;
/// true when one is ready. A wait for a key, which no sleep can stand in
/// for: the system's wait on the keyboard, with the time that is left.
bool wait_for_key(int fd, std::chrono::milliseconds limit, Clock& clock);
/// The next typed byte, waiting as long as it takes: 0-255, or -1 at the
/// end of the input (errno 0) or on failure (errno set).
int read_key(int fd);
/// Drops the bytes of the key that wait_for_key found ready.
void discard_keys(int fd);

}  // namespace terminal_io
}  // namespace hgbell
