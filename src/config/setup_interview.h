#pragma once

#include "frame/console.h"
#include "frame/file_system.h"

namespace hgbell {

/// Setup mode: ten question screens, ten typed answers, then hgbell.cfg is
/// replaced and two closing lines are shown.
void run_setup_interview(Console& console, FileSystem& files);

}  // namespace hgbell
