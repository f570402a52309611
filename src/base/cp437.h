#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hgbell::cp437 {

/// Code page 437, the PC's own and so the BBS's: every text the program
/// keeps (hgbell.cfg, the user file, the bulletins) is bytes of it. Bytes
/// below 128 are ASCII. A control byte that callers' terminals show as its
/// picture (terminal_bytes) is that picture in UTF-8, both ways; one they
/// act on keeps its ASCII meaning, and its picture has no byte.

/// The character (Unicode code point) of a byte.
char32_t character_of(unsigned char byte);
/// The byte of a character; nothing when the code page has none.
std::optional<unsigned char> byte_of(char32_t character);

/// The control byte (1-31, 127) whose picture on a PC screen `character`
/// is (U+2665, the heart, for 3), if it is one of them. Sent to a caller it
/// is the control, not the picture.
std::optional<unsigned char> control_shown_as(char32_t character);

/// character_of, but a control byte that terminals show as its picture
/// (3, the heart) is the picture.
char32_t shown_character_of(unsigned char byte);
/// byte_of, and the pictures of the control bytes that terminals show as
/// pictures; nothing for the picture of one they act on (U+2190 for ESC).
std::optional<unsigned char> shown_byte_of(char32_t character);

/// The character as UTF-8.
std::string utf8_of(char32_t character);
/// The bytes as UTF-8 (shown_character_of), for a terminal that shows UTF-8.
std::string to_utf8(std::string_view bytes);

/// UTF-8 text in the code page (shown_byte_of): the bytes, or the first
/// character the code page lacks.
struct FromUtf8 {
  std::string bytes;
  std::optional<char32_t> missing;
};
/// Nothing when `text` is not UTF-8 at all.
std::optional<FromUtf8> from_utf8(std::string_view text);

/// "U+20AC": how a message names a character.
std::string code_point_name(char32_t character);

/// Takes UTF-8 apart byte by byte, as a keyboard sends it.
class Utf8Decoder {
 public:
  enum class Result {
    kMore,       // the byte began or went on with a character
    kCharacter,  // the byte ended one: character()
    kInvalid,    // the byte belongs to no character; it is dropped
    kCutShort,   // the character begun was cut short by this byte, which is not taken: feed it again
  };
  Result feed(unsigned char byte);
  char32_t character() const { return character_; }
  /// True while a character has begun and not yet ended.
  bool in_character() const { return left_ > 0; }

 private:
  char32_t character_ = 0;
  char32_t least_ = 0;  // the lowest character its length may carry
  int left_ = 0;        // continuation bytes still to come
};

}  // namespace hgbell::cp437
