/*
 * Converts between code page 437, Unicode code points and UTF-8, by way of two tables that are
 * indexed by byte and searched for the way back. Towards the terminal, a byte becomes the
 * character shown for it and then UTF-8. The other way, Utf8Decoder puts characters together byte
 * by byte, and each is looked up as a byte. Both ways ask terminal_bytes which control bytes count
 * as pictures, so they must keep to the same rule for text to survive the round trip.
 */
#include "base/cp437.h"

#include <cstdio>

#include "base/terminal_bytes.h"

namespace hgbell::cp437 {

namespace {

// The characters of bytes 128 to 255, eight a row.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// What a PC screen shows for the control bytes 0 to 31 (0 shows nothing).
constexpr char16_t kControlPictures[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
// Byte 127 lies outside the table above, so its picture stands alone and is compared separately.
constexpr char16_t kDeletePicture = 0x2302;

}  // namespace

std::optional<unsigned char> control_shown_as(char32_t character) {
  if (character == kDeletePicture) return 0x7f;
  // Starts at 1 because entry 0 is a filler: U+0000 must not be taken for a picture.
  for (int i = 1; i < 32; ++i) {
    if (kControlPictures[i] == character) return static_cast<unsigned char>(i);
  }
  return std::nullopt;
}

// The lower half needs no table, as ASCII and Unicode agree there; 0x80 is entry 0 of the upper
// half.
char32_t character_of(unsigned char byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

std::optional<unsigned char> byte_of(char32_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  // 128 entries: a search costs nothing beside typing or one line of text.
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == character) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// The ranges choose only the length; whether `c` is a valid character is for the caller to know.
// The heart, U+2665, takes three bytes: 2 goes into E2, 0x19 into 99 and 0x25 into A5.
std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// Byte 3 gives U+2665, while ESC stays U+001B, so colour sequences in a bulletin still reach the
// terminal as such.
char32_t shown_character_of(unsigned char byte) {
  if (byte > 0 && byte < 0x20 && !terminal_bytes::acted_on(byte)) return kControlPictures[byte];
  return character_of(byte);
}

std::optional<unsigned char> shown_byte_of(char32_t character) {
  if (const std::optional<unsigned char> control = control_shown_as(character)) {
    // Must not fall through to byte_of: the picture is refused because its byte would act on the
    // caller's terminal. A raw control character is no picture and does go on to byte_of.
    if (terminal_bytes::acted_on(*control)) return std::nullopt;
    return control;
  }
  return byte_of(character);
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  // A lower bound, as each byte gives at least one byte of UTF-8.
  out.reserve(bytes.size());
  for (const char byte : bytes) out += utf8_of(shown_character_of(static_cast<unsigned char>(byte)));
  return out;
}

std::optional<FromUtf8> from_utf8(std::string_view text) {
  FromUtf8 result;
  Utf8Decoder decoder;
  for (const char byte : text) {
    switch (decoder.feed(static_cast<unsigned char>(byte))) {
      case Utf8Decoder::Result::kMore:
        break;
      case Utf8Decoder::Result::kCharacter:
        if (result.missing) break;  // still checked for being UTF-8 to the end
        if (const std::optional<unsigned char> mapped = shown_byte_of(decoder.character())) {
          result.bytes.push_back(static_cast<char>(*mapped));
        } else {
          // Only the first missing character is kept, and `bytes` then holds just what came before
          // it, so callers must look at `missing` first.
          result.missing = decoder.character();
        }
        break;
      case Utf8Decoder::Result::kInvalid:
      case Utf8Decoder::Result::kCutShort:
        return std::nullopt;
    }
  }
  // Text that ends inside a character raises no error in feed(), which would still be waiting for
  // the next byte.
  if (decoder.in_character()) return std::nullopt;
  return result;
}

// Pads to at least four hex digits, so U+E9 is written U+00E9; even eight digits fit the buffer.
std::string code_point_name(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(character));
  return name;
}

Utf8Decoder::Result Utf8Decoder::feed(unsigned char byte) {
  if (left_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      // Clearing the count makes the decoder ready to take this same byte as the start of a
      // character when it is fed again.
      left_ = 0;
      return Result::kCutShort;
    }
    // Each continuation byte adds six bits: E2 99 A5 goes from 2 to 0x99 to 0x2665.
    character_ = (character_ << 6) | (byte & 0x3F);
    if (--left_ > 0) return Result::kMore;
    // Overlong forms, UTF-16 surrogates and what lies past U+10FFFF are no
    // characters.
    if (character_ < least_ || (character_ >= 0xD800 && character_ < 0xE000) || character_ > 0x10FFFF) {
      return Result::kInvalid;
    }
    return Result::kCharacter;
  }
  if (byte < 0x80) {
    character_ = byte;
    return Result::kCharacter;
  }
  // C0 and C1 are left out, as they could only begin overlong forms of ASCII.
  if (byte >= 0xC2 && byte < 0xE0) {
    character_ = byte & 0x1F;
    left_ = 1;
    least_ = 0x80;
  } else if (byte >= 0xE0 && byte < 0xF0) {
    character_ = byte & 0x0F;
    left_ = 2;
    least_ = 0x800;
  } else if (byte >= 0xF0 && byte < 0xF5) {
    character_ = byte & 0x07;
    left_ = 3;
    least_ = 0x10000;
  } else {
    // A continuation byte with no character begun, C0, C1, or F5 and above; `left_` is still 0, so
    // the next byte starts afresh.
    return Result::kInvalid;
  }
  return Result::kMore;
}

}  // namespace hgbell::cp437
