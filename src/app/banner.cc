/*
 * Draws the opening lines of a run and the line naming the search, each at a fixed row.
 */
#include "app/banner.h"

#include "files/product.h"

namespace hgbell {

void show_banner(Console& console) {
  constexpr std::string_view kProduct = kProductLine;
  // Columns count from 1: on 80 columns a text of 40 characters starts at (80 - 40) / 2 + 1 = 21.
  console.write_line_at(1, static_cast<int>((Console::kColumns - kProduct.size()) / 2 + 1), 14, kProduct);
  console.write_line_at(3, 21, 15, "Who Called Recently  -  Bulletin Generator");
  console.write_line_at(5, 16, 10, "Today's callers from USERS.DAT, as MONO and ANSI bulletins.");
}

void show_search_mode(Console& console, std::string_view search_choice) {
  const char* message = nullptr;
  if (search_choice == "R" || search_choice == "r") message = "Searching for Recent Callers' REAL name.";
  if (search_choice == "A" || search_choice == "a") message = "Searching for Recent Callers' ALIAS name.";
  if (message == nullptr) return;
  console.write_line_at(11, 23, 28, message);
}

}  // namespace hgbell
