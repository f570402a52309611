#include "app/usage.h"

#include <string>

#include "app/mode_choice.h"
#include "app/program.h"
#include "base/product.h"
#include "console/stream_io.h"

namespace hgbell {

std::optional<int> answer_option(Mode mode, std::string_view tail, int out_fd, int error_fd) {
  switch (mode) {
    case Mode::kHelp:
      (void)write_all(out_fd, with_line_ends(usage_text()));
      return kExitSuccess;
    case Mode::kVersion:
      (void)write_all(out_fd, with_line_ends(std::string("hgbell ") + kVersion + "\n"));
      return kExitSuccess;
    case Mode::kUnknownOption:
      (void)write_all(error_fd,
                      with_line_ends("hgbell: unknown option '" + first_word(tail) + "'\nTry 'hgbell --help'.\n"));
      return kExitUsage;
    case Mode::kWatchWithWord:
      (void)write_all(error_fd, with_line_ends("hgbell: --watch takes no other word: '" +
                                               first_word(after_first_word(tail)) + "'\nTry 'hgbell --help'.\n"));
      return kExitUsage;
    case Mode::kRun:
    case Mode::kSetup:
    case Mode::kWatch:
      break;
  }
  return std::nullopt;
}

}  // namespace hgbell
