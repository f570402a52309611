#pragma once

#include <optional>
#include <string_view>

#include "app/mode_choice.h"

namespace hgbell {

/// Answers --help and --version on `out_fd`, and an unknown option on
/// `error_fd` (the mode chosen from `tail`), without reading or writing any file; returns the exit status.
/// Nothing (the program goes on) for a tail that asks for a run or setup.
std::optional<int> answer_option(Mode mode, std::string_view tail, int out_fd, int error_fd);

/// What --help prints, its lines ended by LF: the options, and what this
/// platform's build reads and answers to.
std::string_view usage_text();

}  // namespace hgbell
