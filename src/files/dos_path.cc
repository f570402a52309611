/*
 * Compares two names byte by byte, ignoring ASCII case.
 */
#include "files/dos_path.h"

#include <algorithm>

namespace hgbell {

bool same_but_for_case(const std::string& a, const std::string& b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  // Sizes first: std::equal would read past a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace hgbell
