#pragma once

#include "console/line_input.h"
#include "console/log.h"
#include "console/screen.h"

namespace hgbell {

/// The console of a run or of setup, on a terminal or not: the screen it
/// draws on, the answers typed, and what of the log it keeps.
class Console : public Screen, public LineInput, public Log {
 public:
  /// Makes sure all that was written is shown (and the terminal is left as
  /// it was found); called once when the program ends.
  virtual void finish() = 0;
};

}  // namespace hgbell
