/*
 * Announces the MONO bulletin before the ANSI one, the order in which BulletinPair writes them.
 */
#include "bulletin/bulletin_announcement.h"

namespace hgbell {

void announce_bulletins(Console& console) {
  console.write_line_at(17, 32, 7, "Creating MONO screen.");
  console.write_line_at(18, 32, 9, "Creating ANSI screen.");
}

}  // namespace hgbell
