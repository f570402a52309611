/*
 * Puts into words why an answer cannot hold a character.
 */
#include "console/line_input.h"

#include <optional>

#include "base/cp437.h"

namespace hgbell {

std::string unstorable_reason(char32_t character) {
  const std::string name = cp437::code_point_name(character);
  // Tested first, because the closing reason would be wrong for a character the code page does
  // show.
  if (const std::optional<unsigned char> control = cp437::control_shown_as(character)) {
    return name + ", which a PC shows for control byte " + std::to_string(*control) +
           ": sent to callers, that byte acts as a control instead";
  }
  return name + ", which code page 437 lacks";
}

}  // namespace hgbell
