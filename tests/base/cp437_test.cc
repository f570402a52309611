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

TEST(Cp437, AsciiAndControlBytesStayThemselves) {
  const std::string ascii = bytes_from(0, 128);
  EXPECT_EQ(cp437::to_utf8(ascii), ascii);
  ASSERT_TRUE(cp437::from_utf8(ascii).has_value());
  EXPECT_EQ(cp437::from_utf8(ascii)->bytes, ascii);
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
      {"a smiley, which the code page has only as a control byte", "\u263a", true, "", 0x263A},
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
