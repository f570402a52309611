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

/// How the answers were typed: in a UTF-8 locale or not, and the length
/// of each that was cut to 255 characters (0: not cut).
struct AnswerTyping {
  bool utf8_locale = false;
  std::array<std::size_t, 10> cut_from{};
};

/// What went into the answers otherwise than the sysop may think: an
/// answer cut to 255 characters, and a text typed as UTF-8 where the
/// locale keeps bytes as typed, which code page 437 reads otherwise.
std::vector<std::string> typing_warnings(const Configuration& answers, const AnswerTyping& typing);

}  // namespace hgbell
