#pragma once

#include "app/mode_choice.h"
#include "files/file_system.h"

namespace hgbell {

/// hgbell --show: the bulletin that `which` names (Mode::kShowAnsi or
/// kShowMono), found through hgbell.cfg as a run finds it, written on
/// `out_fd` as callers see it: code page 437 made the terminal's own
/// characters (UTF-8 on POSIX; on a Windows console its own, the ANSI
/// colours drawn through the console API; elsewhere on Windows the bytes as
/// they are). Reads only: no lock, no work file. A failure, or no bulletin
/// yet, is a line on `error_fd`; returns the exit status.
int show_bulletin(Mode which, FileSystem& files, Acting acting, int out_fd, int error_fd);

}  // namespace hgbell
