/*
 * Cuts one line per turn off the front of a shrinking view, as much as fits, until the remainder
 * fits whole; empty text gives one empty line.
 */
#include "console/word_wrap.h"

#include <algorithm>

namespace hgbell {

std::vector<std::string> wrap_at_words(std::string_view text, std::size_t width, std::size_t indent) {
  std::vector<std::string> lines;
  indent = std::min(indent, width > 0 ? width - 1 : 0);  // room for one character at least
  std::string_view rest = text;
  while (lines.empty() || !rest.empty()) {
    const std::string lead(lines.empty() ? 0 : indent, ' ');
    const std::size_t room = width - lead.size();
    if (rest.size() <= room) {
      lines.push_back(lead + std::string(rest));
      break;
    }
    // A blank just past the room ends a word that fits.
    std::size_t end = rest.rfind(' ', room);
    std::size_t next = end;
    if (end != std::string_view::npos) {
      while (next < rest.size() && rest[next] == ' ') ++next;
      while (end > 0 && rest[end - 1] == ' ') --end;
    }
    if (end == std::string_view::npos || end == 0) {
      const std::size_t separator = rest.substr(0, room).find_last_of("/\\");
      // Width 8 cuts "/usr/share/doc" after the slash at 4, giving "/usr/"; a slash at 0 is passed
      // over, as it would stand alone on its line.
      end = separator != std::string_view::npos && separator > 0 ? separator + 1 : room;
      next = end;
    }
    lines.push_back(lead + std::string(rest.substr(0, end)));
    rest = rest.substr(next);
  }
  return lines;
}

}  // namespace hgbell
