#pragma once

#include <optional>
#include <string_view>

namespace hgbell::terminal_bytes {

/// A byte that a caller's terminal, or the link to it, acts on instead of
/// showing a character in its place.
struct ActedOn {
  unsigned char byte;
  std::string_view name;
};

/// The one rule for the bytes of text that reach callers: setup refuses
/// them in an answer, the scan blanks them in a caller's texts (a blank, so
/// that no column moves). It is what an ANSI-BBS terminal (code page 437,
/// over telnet or a modem) acts on. Every other byte below 32 it shows as
/// its picture, as a PC's own screen does (3, the heart, among them): those
/// stay, and setup takes their pictures. The bytes 128 to 159 that an 8-bit
/// terminal may take for controls are letters of the code page (Ç, ü, é…)
/// that names need; only CSI, which swallows the text after it, is in.
inline constexpr ActedOn kActedOn[] = {
    {0x00, "NUL"},   // dropped as padding (telnet sends CR NUL): the columns after it move
    {0x05, "ENQ"},   // asks for the answerback, which comes back to the BBS as typed keys
    {0x07, "BEL"},   // rings
    {0x08, "BS"},    // moves the cursor back
    {0x09, "HT"},    // moves the cursor to the next tab stop
    {0x0A, "LF"},    // breaks the line (and the work file's line)
    {0x0B, "VT"},    // moves the cursor down a line
    {0x0C, "FF"},    // clears the screen
    {0x0D, "CR"},    // moves the cursor to column 1 (and ends the work file's line)
    {0x0E, "SO"},    // switches a VT terminal to its other character set (line drawing)
    {0x0F, "SI"},    // switches it back
    {0x11, "XON"},   // taken by the link's flow control, never shown
    {0x13, "XOFF"},  // stops the output to the caller until an XON comes
    {0x18, "CAN"},   // cancels an escape sequence; five of them end a ZMODEM transfer
    {0x1A, "SUB"},   // cancels an escape sequence, and ends the file for a DOS reader
    {0x1B, "ESC"},   // starts an escape sequence: colours, cursor moves, clears
    {0x7F, "DEL"},   // dropped as fill by VT terminals: the columns after it move
    {0x9B, "CSI"},   // starts an escape sequence on an 8-bit terminal (¢ in the code page)
    {0xFF, "IAC"},   // starts a telnet command, which swallows the byte after it
};

/// The entry of `byte`, when a caller's terminal acts on it.
constexpr std::optional<ActedOn> entry_of(unsigned char byte) {
  for (const ActedOn& entry : kActedOn) {
    if (entry.byte == byte) return entry;
  }
  return std::nullopt;
}

constexpr bool acted_on(unsigned char byte) {
  return entry_of(byte).has_value();
}

}  // namespace hgbell::terminal_bytes
