#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "board/dos_path.h"
#include "config/configuration.h"
#include "files/file_system.h"

namespace hgbell {

/// What setup can see is wrong with the answers it took as typed, one line
/// each: line 9 that names neither names nor aliases, a user file that is
/// not there or not a file, a bulletin's folder that is not there, a DOS
/// path whose drive has no folder, a path with a blank at its start or end,
/// a name that DOS and Windows read without the dots and blanks at its end,
/// bulletins that a run refuses (see bulletin_clash). Empty when nothing is.
std::vector<std::string> setup_warnings(FileSystem& files, Acting acting, const Configuration& answers,
                                        const DriveFolders& drives);

/// How the answers were typed: at a keyboard or not, which of them keep
/// bytes that no reading vouched for (LineInput::last_line_kept_bytes),
/// and the length of each that was cut to 255 characters (0: not cut).
struct AnswerTyping {
  bool keyboard = false;
  std::array<bool, 10> kept_bytes{};
  std::array<std::size_t, 10> cut_from{};
};

/// What went into the answers otherwise than the sysop may think: an
/// answer cut to 255 characters, and a text whose bytes were kept as they
/// came, which code page 437 reads otherwise.
std::vector<std::string> typing_warnings(const Configuration& answers, const AnswerTyping& typing);

/// The warning of answer `number` (1 to 5, the texts callers see), which
/// keeps bytes as they came: what callers will see, and how to give it
/// instead, at a keyboard or in a file. Empty for another answer, or one
/// with no such byte.
std::string kept_bytes_warning(int number, const std::string& text, bool keyboard);

}  // namespace hgbell
