#pragma once

#include <string>
#include <string_view>

#include "base/product.h"

namespace hgbell::bulletin_texts {

/// The texts both bulletins share, written byte for byte.

/// 76 double horizontal lines of code page 437.
inline const std::string kBoxLine(76, '\xCD');
inline constexpr std::string_view kTitleWords = " - Who Called Recently on @SYSTEMDATE@.";
inline constexpr std::string_view kCountersPrefix = "          DIFFERENT CALLERS TODAY:";
inline constexpr std::string_view kCountersSuffixWords = "        TOTAL CALLS TODAY: ";
inline constexpr std::string_view kCallsTodayMacro = "@SYSTEMCALLSTODAY@";
/// The product name and version, with one blank before and 23 after.
inline const std::string kPaddedProductLine = " " + std::string(hgbell::kProductLine) + std::string(23, ' ');
inline constexpr std::string_view kPause = "@PAUSE@";

/// The board name as a title line carries it. A CR or an LF in it (only a
/// hand-edited hgbell.cfg can hold one, inside quotes) would end the title
/// early and push every later line down, so each becomes a blank.
inline std::string title_board_name(std::string_view board_name) {
  std::string text(board_name);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace hgbell::bulletin_texts
