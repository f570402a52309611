/*
 * Draws the opening screen in two steps: the fixed banner first, then the search mode line, which
 * depends on a choice passed in by the caller.
 */
#include "frame/banner.h"

#include "frame/product.h"

namespace hgbell {

void show_banner(Console& console) {
  constexpr std::string_view kProduct = kProductLine;
  console.set_colour(14, 0);
  // Half the unused columns go to the left; an odd one left over falls to the right, as the
  // division rounds down.
  console.move_cursor(1, static_cast<int>((Console::kColumns - kProduct.size()) / 2 + 1));
  console.write_line(kProduct);
  console.set_colour(15, 0);
  console.move_cursor(3, 21);
  console.write_line("Who Called Recently  -  Bulletin Generator");
  console.set_colour(10, 0);
  console.move_cursor(5, 16);
  console.write_line("Today's callers from USERS.DAT, as MONO and ANSI bulletins.");
}

void show_search_mode(Console& console, std::string_view search_choice) {
  const char* message = nullptr;
  if (search_choice == "R" || search_choice == "r") message = "Searching for Recent Callers' REAL name.";
  if (search_choice == "A" || search_choice == "a") message = "Searching for Recent Callers' ALIAS name.";
  // Any other choice draws nothing and leaves colour and cursor as they were.
  if (message == nullptr) return;
  console.set_colour(28, 0);
  console.move_cursor(11, 23);
  console.write_line(message);
}

}  // namespace hgbell
