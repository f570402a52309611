#pragma once

#include "console/console.h"

namespace hgbell {

/// Tells the operator both bulletins are being made, before either is written.
void announce_bulletins(Console& console);

}  // namespace hgbell
