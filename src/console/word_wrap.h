#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hgbell {

/// `text` as lines of at most `width` characters, broken at blanks (the
/// blanks at a break are dropped); each line after the first begins with
/// `indent` blanks. A word longer than a line, such as a path, is broken
/// after its last / or \ that fits, or else where the line is full.
std::vector<std::string> wrap_at_words(std::string_view text, std::size_t width, std::size_t indent);

}  // namespace hgbell
