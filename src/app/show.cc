#include "app/show.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "base/run_error.h"
#include "config/configuration.h"
#include "console/log.h"
#include "console/stream_io.h"
#include "ending/exit_status.h"
#include "run/preflight.h"
#ifdef _WIN32
#include "console/terminal_io.h"
#include "windows/windows_support.h"
#endif

namespace hgbell {

namespace {

std::string read_whole(FileSystem& files, const std::string& path) {
  const std::unique_ptr<InputFile> file = files.open_to_read(path, path);
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const std::size_t got = file->read_at(buffer, sizeof buffer, static_cast<std::int64_t>(bytes.size()));
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

/// The bulletin's bytes on `fd` in the characters it shows. False, with
/// errno set, when it takes no more.
bool write_shown(int fd, std::string_view bytes, bool ansi) {
#ifdef _WIN32
  if (!is_terminal(fd)) return write_all(fd, bytes);
  // The console's own characters, whatever its code page; the ANSI one's
  // sequences drawn as a terminal would (its first one clears the screen).
  if (ansi) return terminal_io::draw(fd, bytes);
  const std::wstring text = windows::wide(bytes);
  DWORD done = 0;
  if (::WriteConsoleW(windows::handle_of(fd), text.data(), static_cast<DWORD>(text.size()), &done, nullptr)) {
    return true;
  }
  windows::set_errno_from_last_error();
  return false;
#else
  std::string text = cp437::to_utf8(bytes);
  // The prompt after it in the terminal's own colours, not the bulletin's last.
  if (ansi && is_terminal(fd)) text += "\x1b[0m";
  return write_all(fd, text);
#endif
}

}  // namespace

int show_bulletin(Mode which, FileSystem& files, Acting acting, int out_fd, int error_fd) {
  const bool ansi = which == Mode::kShowAnsi;
  try {
    // Root is not led by another user's hgbell.cfg to show any file.
    refuse_root_for_another_user(files, acting, "hgbell --show");
    const Configuration config =
        with_resolved_paths(files, read_configuration(files), drive_folders_from_environment());
    const std::string& path = ansi ? config.ansi_path : config.mono_path;
    if (!files.look_at(path)) {
      (void)write_all(error_fd, error_output_line(std::string("no ") + (ansi ? "ANSI" : "MONO") + " bulletin " + path +
                                                  " yet: run hgbell first to write it"));
      return kExitError;
    }
    const std::string bytes = read_whole(files, path);
    if (!write_shown(out_fd, bytes, ansi)) {
      throw RunError::from_errno("cannot write the bulletin on standard output", errno);
    }
  } catch (const RunError& error) {
    (void)write_all(error_fd, error_output_line(error.what()));
    return kExitError;
  }
  return kExitSuccess;
}

}  // namespace hgbell
