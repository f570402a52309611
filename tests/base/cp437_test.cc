#include "base/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hgbell {
namespace {

// The upper half of code page 437 as the PC shows it, sixteen a row, in the
// order of the bytes 128 to 255 (the last is the no-break space).
const std::vector<std::string> kUpperHalf = {
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0",
};

std::string bytes_from(int first, int count) {
  std::string bytes;
  for (int b = first; b < first + count; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST(Cp437, TheUpperHalfBothWays) {
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE("bytes from " + std::to_string(128 + 16 * row));
    const std::string bytes = bytes_from(128 + 16 * row, 16);
    EXPECT_EQ(cp437::to_utf8(bytes), kUpperHalf[row]);
    const auto back = cp437::from_utf8(kUpperHalf[row]);
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->missing.has_value());
    EXPECT_EQ(back->bytes, bytes);
  }
}

// A control byte that callers' terminals show as its picture is that
// picture both ways; one they act on stays the control, and its picture has
// no byte.
TEST(Cp437, ControlBytesArePicturesUnlessTerminalsActOnThem) {
  const struct {
    unsigned char byte;
    const char* utf8;  // as shown; the byte itself when it is acted on
  } cases[] = {
      {0x01, "\u263a"}, {0x03, "\u2665"}, {0x04, "\u2666"}, {0x06, "\u2660"}, {0x10, "\u25ba"}, {0x12, "\u2195"},
      {0x14, "\u00b6"}, {0x19, "\u2193"}, {0x1F, "\u25bc"}, {0x00, nullptr},  {0x05, nullptr},  {0x07, nullptr},
      {0x08, nullptr},  {0x09, nullptr},  {0x0A, nullptr},  {0x0D, nullptr},  {0x0E, nullptr},  {0x0F, nullptr},
      {0x11, nullptr},  {0x13, nullptr},  {0x18, nullptr},  {0x1A, nullptr},  {0x1B, nullptr},  {0x7F, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.byte));
    const std::string byte(1, static_cast<char>(c.byte));
    const std::string shown = c.utf8 != nullptr ? c.utf8 : byte;
    EXPECT_EQ(cp437::to_utf8(byte), shown);
    ASSERT_TRUE(cp437::from_utf8(shown).has_value());
    EXPECT_EQ(cp437::from_utf8(shown)->bytes, byte);
  }
  const std::string printable = bytes_from(32, 95);
  EXPECT_EQ(cp437::to_utf8(printable), printable);
  EXPECT_EQ(cp437::from_utf8(printable)->bytes, printable);
}

TEST(Cp437, Utf8ThatIsNotInTheCodePageOrNotUtf8) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
    std::string bytes;  // as far as the code page goes
    char32_t missing;   // 0: none
  } cases[] = {
      {"a name with accents", "Café Röhrich BBS", true, "Caf\x82 R\x94hrich BBS", 0},
      {"the euro sign", "5 €", true, "5 ", 0x20AC},
      {"a smiley, the picture of byte 1, which terminals show", "\u263a!", true, "\x01!", 0},
      {"the picture of ESC, which terminals act on", "a\u2190", true, "a", 0x2190},
      {"the picture of XOFF", "\u203c", true, "", 0x203C},
      {"outside the BMP", "x\U0001F600", true, "x", 0x1F600},
      {"code page 437 bytes, which are no UTF-8", "Caf\x82", false, "", 0},
      {"a character cut short at the end", "Caf\xc3", false, "", 0},
      {"an overlong form of the slash", "\xc0\xaf", false, "", 0},
      {"an overlong three-byte form", "\xe0\x80\xaf", false, "", 0},
      {"a UTF-16 surrogate", "\xed\xa0\x80", false, "", 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false, "", 0},
      {"invalid after a missing character", "€\xff", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = cp437::from_utf8(c.text);
    ASSERT_EQ(result.has_value(), c.utf8);
    if (!c.utf8) continue;
    EXPECT_EQ(result->bytes, c.bytes);
    EXPECT_EQ(result->missing.value_or(0), c.missing);
  }
  EXPECT_EQ(cp437::code_point_name(0x20AC), "U+20AC");
  EXPECT_EQ(cp437::code_point_name(0x1F600), "U+1F600");
}

TEST(Cp437, TheDecoderTakesKeysByteByByte) {
  using Result = cp437::Utf8Decoder::Result;
  cp437::Utf8Decoder decoder;
  // é in two bytes.
  EXPECT_EQ(decoder.feed(0xC3), Result::kMore);
  EXPECT_TRUE(decoder.in_character());
  EXPECT_EQ(decoder.feed(0xA9), Result::kCharacter);
  EXPECT_EQ(decoder.character(), U'é');
  // A lead byte, then Ctrl-C: the character is cut short, Ctrl-C itself is
  // taken when fed again.
  EXPECT_EQ(decoder.feed(0xE2), Result::kMore);
  EXPECT_EQ(decoder.feed(0x03), Result::kCutShort);
  EXPECT_EQ(decoder.feed(0x03), Result::kCharacter);
  EXPECT_EQ(decoder.character(), U'\x03');
  // A continuation byte alone, and a byte no UTF-8 has.
  EXPECT_EQ(decoder.feed(0xA9), Result::kInvalid);
  EXPECT_EQ(decoder.feed(0xFF), Result::kInvalid);
  EXPECT_FALSE(decoder.in_character());
}

}  // namespace
}  // namespace hgbell
