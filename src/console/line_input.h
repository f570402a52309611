#pragma once

#include <cstddef>
#include <string>

namespace hgbell {

/// What read_line throws for a character of redirected UTF-8 input that no
/// answer can hold: one code page 437 lacks, or the picture of a control.
struct UnstorableCharacter {
  char32_t character;
};

/// Why a character cannot be stored, naming it: "U+20AC, which code page
/// 437 lacks", or for the picture of a control byte what that byte would do.
std::string unstorable_reason(char32_t character);

/// The longest line read_line accepts.
constexpr std::size_t kMaxLineLength = 255;

/// Typed answers: from the keyboard, or from a file or a pipe.
class LineInput {
 public:
  virtual ~LineInput() = default;

  /// Reads one typed line (at most 255 characters, tabs expanded), in code
  /// page 437. Throws BreakRequest on Ctrl-C, RunError when the input has
  /// ended and UnstorableCharacter for a character the code page lacks.
  virtual std::string read_line() = 0;
  /// read_line for a path of this machine: in a UTF-8 locale it comes back
  /// as the UTF-8 that was typed, the form the file system names it by.
  virtual std::string read_path_line() = 0;
  /// The length the last line read had before what passed 255 characters
  /// was cut off; 0 when nothing was.
  virtual std::size_t last_line_cut_from() const = 0;
  /// Whether the last line read keeps a byte at or above 128 as it came,
  /// no reading of it as UTF-8 or another character set having vouched
  /// for it: callers see it as code page 437 shows that byte.
  virtual bool last_line_kept_bytes() const = 0;
  /// Whether what is typed arrives as UTF-8 and is read into code page 437
  /// (a UTF-8 locale), rather than kept as the bytes typed.
  virtual bool reads_utf8() const = 0;
  /// Drops what was typed ahead, as when an answer is refused and asked for
  /// again: lines pasted at once would otherwise each answer the question
  /// before their own.
  virtual void discard_typed_ahead() = 0;
  /// Whether an answer that cannot be taken may be asked for again: true for
  /// a keyboard, false when the lines come from a file or a pipe.
  virtual bool can_retype() const = 0;
};

}  // namespace hgbell
