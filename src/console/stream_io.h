#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hgbell {

/// The standard streams by descriptor, on every platform.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

/// How a line the program writes to a stream ends (a log, a cause on
/// standard error): CR LF on Windows, where `type` and Notepad show lines
/// ended by LF alone as one line.
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

/// The lines of a text ended by LF, each ended by kLineEnd instead.
inline std::string with_line_ends(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') {
      lines += kLineEnd;
    } else {
      lines += c;
    }
  }
  return lines;
}

/// Writes every byte to a descriptor, going on after interruptions and
/// short writes. False, with errno set, when the descriptor takes no more
/// (EIO for a write that took nothing). Bytes go out as they are, never
/// translated into another line end. On POSIX it is async-signal-safe, so
/// the signal handlers that put the terminal back use it too.
bool write_all(int fd, const char* bytes, std::size_t length);
inline bool write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes.data(), bytes.size());
}

/// Reads what is there, at most `size` bytes, going on after
/// interruptions: the count, 0 at the end of the input (also a pipe whose
/// writer has gone), -1 with errno on failure.
long read_some(int fd, void* buffer, std::size_t size);

/// Whether the descriptor is an interactive terminal: a tty on POSIX, a
/// console on Windows (where NUL and other character devices are not).
bool is_terminal(int fd);

/// How the user's text is written: as the bytes of code page 437, which
/// the program keeps, or as UTF-8, which a terminal then shows and a typed
/// answer is translated from.
enum class TextForm { kCodePage437, kUtf8 };
/// UTF-8 when the locale's character set (LC_CTYPE, LC_ALL and LANG as the
/// environment gives them) is; code page 437 otherwise, and always on
/// Windows, whose console translates by itself.
TextForm user_text_form();

}  // namespace hgbell
