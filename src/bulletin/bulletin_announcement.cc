#include "bulletin/bulletin_announcement.h"

namespace hgbell {

void announce_bulletins(Console& console) {
  console.set_colour(7, 0);
  console.move_cursor(17, 32);
  console.write_line("Creating MONO screen.");
  console.set_colour(9, 0);
  console.move_cursor(18, 32);
  console.write_line("Creating ANSI screen.");
}

}  // namespace hgbell
