#pragma once

#include <array>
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

/// How the user's text arrives and is shown. The program keeps the bytes of
/// code page 437; a form says how a keyboard, a terminal and the lines of a
/// file or a pipe stand to them.
struct TextForm {
  enum class Kind {
    /// The console types and shows code page 437 itself, and files are
    /// named in it (Windows).
    kCodePage437,
    /// UTF-8, translated both ways.
    kUtf8,
    /// A character set of one byte a character (ISO-8859-1, KOI8-R),
    /// translated both ways where code page 437 has the character.
    kEightBit,
    /// A character set the program does not read: bytes go as they are.
    kBytes,
  };
  Kind kind = Kind::kCodePage437;
  /// The character set of one byte a character that a byte at or above 128
  /// is in when no UTF-8 holds it (kEightBit: the locale's; kCodePage437:
  /// the ANSI code page, which Notepad saves in): "ISO-8859-1", "code page
  /// 1252". Empty: none.
  std::string charset;
  /// Its characters of bytes 128 to 255; 0 for a byte it has none for.
  std::array<char32_t, 128> upper{};

  static TextForm of(Kind kind) {
    TextForm form;
    form.kind = kind;
    return form;
  }
};
/// The form of the user's locale (LC_ALL, LC_CTYPE and LANG as the
/// environment gives them): UTF-8 for a UTF-8 locale and, as Python reads
/// it since PEP 538, for the C or POSIX locale (none set) and one that is
/// not installed; the locale's own for one of a byte a character. On
/// Windows the console's code page 437, with the ANSI code page for
/// answers from a file or a pipe.
TextForm user_text_form();

}  // namespace hgbell
