#include "console/redirected_input.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "base/cp437.h"
#include "base/run_error.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/stream_io.h"

namespace hgbell {

int RedirectedInput::next_byte() {
  if (position_ == length_) {
    if (ended_) return -1;
    const long n = read_some(fd_, buffer_, sizeof buffer_);
    if (n < 0) throw RunError::from_errno("cannot read standard input", errno);
    if (n == 0) {
      ended_ = true;
      return -1;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
  }
  return static_cast<unsigned char>(buffer_[position_++]);
}

namespace {

/// The longest start of `raw` that is UTF-8, dropping at most three bytes
/// at its end when it was cut short (inside a character, maybe); nothing
/// when it is not UTF-8.
std::optional<std::string_view> utf8_part(std::string_view raw, bool cut) {
  for (std::size_t dropped = 0; dropped <= (cut ? 3u : 0u) && dropped < raw.size(); ++dropped) {
    const std::string_view part = raw.substr(0, raw.size() - dropped);
    if (cp437::from_utf8(part)) return part;
  }
  return std::nullopt;
}

/// Whether a byte begins a character of UTF-8 (is no continuation byte).
bool begins_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

std::string RedirectedInput::read_line(Kind kind) {
  // Each character kept is a byte or a UTF-8 character of at most four, so
  // what lies past this many bytes is dropped in any case.
  constexpr std::size_t kMostBytes = 4 * kMaxLineLength;
  std::string raw;
  std::size_t dropped_bytes = 0;
  int c = next_byte();
  if (c < 0) throw RunError("cannot read standard input", "input past end of file");
  bool carriage_return = false;  // held back: it may begin a CR LF
  auto keep = [&](int byte) {
    if (raw.size() < kMostBytes) {
      raw.push_back(static_cast<char>(byte));
    } else {
      ++dropped_bytes;
    }
  };
  for (; c >= 0 && c != '\n'; c = next_byte()) {
    if (carriage_return) keep('\r');
    carriage_return = c == '\r';
    if (!carriage_return) keep(c);
  }
  if (!started_) {
    started_ = true;
    if (raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
  }
  const bool cut = dropped_bytes > 0;

  // The line's characters: bytes of code page 437, or the UTF-8 characters
  // of a path in a UTF-8 locale, which the file system names it by.
  std::string stored;
  bool whole_characters = false;
  kept_bytes_ = false;
  if (kind == Kind::kText || form_.kind == TextForm::Kind::kCodePage437) {
    stored = as_code_page(std::move(raw), cut);
  } else if (form_.kind == TextForm::Kind::kUtf8) {
    if (const std::optional<std::string_view> part = utf8_part(raw, cut)) {
      stored = *part;
      whole_characters = true;
    } else {
      stored = std::move(raw);
    }
  } else {
    stored = std::move(raw);
  }

  // Each character is taken as the keyboard would take the key: a tab
  // becomes blanks to the next multiple of 8, and what would make the line
  // longer than 255 characters is left out (a tab as a whole).
  std::string line;
  std::size_t characters = 0;  // in `line`
  std::size_t typed = 0;       // as long as the line would be uncut
  for (std::size_t i = 0; i < stored.size();) {
    std::size_t end = i + 1;
    while (whole_characters && end < stored.size() && !begins_character(stored[end])) ++end;
    const bool tab = stored[i] == '\t';
    const std::size_t blanks = tab ? tab_blanks(characters) : 1;
    typed += tab ? tab_blanks(typed) : 1;
    if (characters + blanks <= kMaxLineLength) {
      if (tab) {
        line.append(blanks, ' ');
      } else {
        line.append(stored, i, end - i);
      }
      characters += blanks;
    }
    i = end;
  }
  typed += dropped_bytes;
  cut_from_ = typed > characters ? typed : 0;
  return line;
}

std::string RedirectedInput::as_code_page(std::string raw, bool cut) {
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return raw;
  if (const std::optional<std::string_view> part = utf8_part(raw, cut)) {
    const std::optional<cp437::FromUtf8> text = cp437::from_utf8(*part);
    if (text->missing) throw UnstorableCharacter{*text->missing};
    return text->bytes;
  }
  // Not UTF-8: each byte from the character set where the code page has
  // its character; as it is otherwise.
  for (char& c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) continue;
    const char32_t character = form_.charset.empty() ? 0 : form_.upper[byte - 0x80];
    const std::optional<unsigned char> mapped =
        character != 0 ? cp437::byte_of(character) : std::optional<unsigned char>{};
    if (mapped) {
      c = static_cast<char>(*mapped);
    } else {
      kept_bytes_ = true;
    }
  }
  return raw;
}

}  // namespace hgbell
