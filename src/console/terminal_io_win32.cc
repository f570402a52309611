#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "console/console.h"
#include "console/ecma48_screen.h"
#include "console/terminal_io.h"
#include "windows/windows_lock.h"
#include "windows/windows_newer_calls.h"
#include "windows/windows_support.h"

namespace hgbell::terminal_io {

namespace {

/// The console screen buffer as Ecma48Screen's surface. Row 1 is the top
/// row of the window when the screen was last cleared (a clear empties the
/// whole buffer and brings the window to its top, as cls does).
class ConsoleSurface : public Ecma48Screen::Surface {
 public:
  explicit ConsoleSurface(HANDLE output) : output_(output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(output_, &info)) {
      origin_ = info.srWindow.Top;
      rows_ = info.dwSize.Y - origin_;
    }
  }

  int rows() const { return rows_; }
  HANDLE handle() const { return output_; }
  /// The first failure since the last call, as a Win32 error code (0: none).
  DWORD take_failure() {
    const DWORD failure = failure_;
    failure_ = 0;
    return failure;
  }

  void put(int row, int column, std::string_view characters, std::uint8_t attribute) override {
    const std::wstring text = windows::wide(characters);
    const COORD at = place(row, column);
    DWORD done = 0;
    check(::WriteConsoleOutputCharacterW(output_, text.data(), static_cast<DWORD>(text.size()), at, &done));
    check(::FillConsoleOutputAttribute(output_, cell_attribute(attribute), static_cast<DWORD>(text.size()), at, &done));
  }

  void clear(std::uint8_t attribute) override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!check(::GetConsoleScreenBufferInfo(output_, &info))) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    check(::FillConsoleOutputCharacterW(output_, L' ', cells, COORD{0, 0}, &done));
    check(::FillConsoleOutputAttribute(output_, cell_attribute(attribute), cells, COORD{0, 0}, &done));
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top);
    const SMALL_RECT window{info.srWindow.Left, 0, info.srWindow.Right, height};
    ::SetConsoleWindowInfo(output_, TRUE, &window);  // a window that cannot move stays where it is
    origin_ = 0;
  }

  void scroll_up(std::uint8_t) override {
    // A line feed on the buffer's last row: the console scrolls in its own
    // way, which a console on a terminal (wine's) passes on as one.
    check(::SetConsoleCursorPosition(output_, place(rows_, 1)));
    DWORD done = 0;
    check(::WriteConsoleW(output_, L"\n", 1, &done, nullptr));
  }

  void place_cursor(int row, int column, bool visible) override {
    check(::SetConsoleCursorPosition(output_, place(row, column)));
    CONSOLE_CURSOR_INFO cursor;
    if (::GetConsoleCursorInfo(output_, &cursor) && (cursor.bVisible != 0) != visible) {
      cursor.bVisible = visible;
      check(::SetConsoleCursorInfo(output_, &cursor));
    }
  }

  void beep() override {
    DWORD done = 0;
    check(::WriteConsoleW(output_, L"\a", 1, &done, nullptr));
  }

 private:
  COORD place(int row, int column) const {
    return COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(origin_ + row - 1)};
  }
  // The console has no blinking; bit 7 would be a bright background there.
  static WORD cell_attribute(std::uint8_t attribute) { return static_cast<WORD>(attribute & 0x7f); }
  bool check(BOOL ok) {
    if (!ok && failure_ == 0) failure_ = ::GetLastError();
    return ok != 0;
  }

  HANDLE output_;
  int origin_ = 0;
  int rows_ = Console::kRows;
  DWORD failure_ = 0;
};

/// One screen per process: the program draws on it, and the handler of
/// Ctrl-C (on a thread of its own) puts it back.
struct Screen {
  windows::Lock lock;
  HANDLE handle = nullptr;
  std::unique_ptr<ConsoleSurface> surface;
  std::unique_ptr<Ecma48Screen> screen;
};
Screen& the_screen() {
  static Screen screen;
  return screen;
}

/// The bytes a terminal sends for keys that type no character of their own.
const char* key_sequence(WORD key) {
  switch (key) {
    case VK_LEFT:
      return "\x1b[D";
    case VK_RIGHT:
      return "\x1b[C";
    case VK_UP:
      return "\x1b[A";
    case VK_DOWN:
      return "\x1b[B";
    case VK_HOME:
      return "\x1b[H";
    case VK_END:
      return "\x1b[F";
    case VK_INSERT:
      return "\x1b[2~";
    case VK_DELETE:
      return "\x1b[3~";
    case VK_PRIOR:
      return "\x1b[5~";
    case VK_NEXT:
      return "\x1b[6~";
    case VK_ESCAPE:
      return "\x1b";
    case VK_F1:
      return "\x1bOP";
    case VK_F2:
      return "\x1bOQ";
    case VK_F3:
      return "\x1bOR";
    case VK_F4:
      return "\x1bOS";
    case VK_F5:
      return "\x1b[15~";
    case VK_F6:
      return "\x1b[17~";
    case VK_F7:
      return "\x1b[18~";
    case VK_F8:
      return "\x1b[19~";
    case VK_F9:
      return "\x1b[20~";
    case VK_F10:
      return "\x1b[21~";
    case VK_F11:
      return "\x1b[23~";
    case VK_F12:
      return "\x1b[24~";
    default:
      return nullptr;
  }
}

/// Keys read from the console and not yet handed out, as terminal bytes.
struct Keyboard {
  std::string pending;
  wchar_t high_surrogate = 0;

  void take(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown) return;
    std::string bytes;
    if (const char* sequence = key_sequence(key.wVirtualKeyCode)) {
      bytes = sequence;
    } else {
      const wchar_t character = key.uChar.UnicodeChar;
      if (character == 0) return;  // Shift, Ctrl or Alt alone, and the like
      if (character >= 0xd800 && character < 0xdc00) {
        high_surrogate = character;  // the second half comes next
        return;
      }
      if (character >= 0xdc00 && character < 0xe000) {
        const wchar_t pair[2] = {high_surrogate, character};
        bytes = windows::narrow(std::wstring_view(pair, high_surrogate != 0 ? 2 : 1));
        high_surrogate = 0;
      } else {
        bytes = windows::narrow(std::wstring_view(&character, 1));
      }
      // Alt with a key, which a terminal sends as Escape and the key (AltGr,
      // Ctrl with the right Alt, types a character of its own).
      const DWORD state = key.dwControlKeyState;
      const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
      const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
      if (alt && !ctrl) bytes.insert(bytes.begin(), '\x1b');
    }
    for (int i = 0; i < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++i) pending += bytes;
  }

  /// Reads console events, waiting at most `timeout` as `clock` measures
  /// it (without `clock`, as long as it takes), until some key has given
  /// bytes. False on a timeout or a failure (errno set, or 0).
  bool fill(HANDLE input, std::chrono::milliseconds timeout, Clock* clock) {
    const std::chrono::milliseconds deadline = clock != nullptr ? clock->steady() + timeout : timeout;
    while (pending.empty()) {
      if (clock != nullptr) {
        const std::chrono::milliseconds left_time = deadline - clock->steady();
        const DWORD left = left_time.count() > 0 ? static_cast<DWORD>(left_time.count()) : 0;
        const DWORD waited = ::WaitForSingleObject(input, left);
        if (waited == WAIT_TIMEOUT) {
          errno = 0;
          return false;
        }
        if (waited != WAIT_OBJECT_0) {
          windows::set_errno_from_last_error();
          return false;
        }
      }
      INPUT_RECORD records[16];
      DWORD count = 0;
      if (!::ReadConsoleInputW(input, records, 16, &count)) {
        windows::set_errno_from_last_error();
        return false;
      }
      for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType == KEY_EVENT) take(records[i].Event.KeyEvent);
      }
    }
    return true;
  }
};
Keyboard& the_keyboard() {
  static Keyboard keyboard;
  return keyboard;
}

}  // namespace

bool draw(int fd, std::string_view bytes) {
  Screen& screen = the_screen();
  std::lock_guard<windows::Lock> hold(screen.lock);
  HANDLE handle = windows::handle_of(fd);
  if (!screen.screen || screen.handle != handle) {
    screen.handle = handle;
    screen.surface = std::make_unique<ConsoleSurface>(handle);
    screen.screen = std::make_unique<Ecma48Screen>(*screen.surface, screen.surface->rows(), Console::kColumns);
  }
  screen.screen->draw(bytes);
  if (const DWORD failure = screen.surface->take_failure()) {
    errno = windows::errno_from(failure);
    return false;
  }
  return true;
}

bool wait_for_key(int fd, std::chrono::milliseconds limit, Clock& clock) {
  return the_keyboard().fill(windows::handle_of(fd), limit, &clock);
}

int read_key(int fd) {
  Keyboard& keyboard = the_keyboard();
  if (!keyboard.fill(windows::handle_of(fd), {}, nullptr)) return -1;
  const auto byte = static_cast<unsigned char>(keyboard.pending.front());
  keyboard.pending.erase(0, 1);
  return byte;
}

void discard_keys(int) {
  the_keyboard().pending.clear();
}

}  // namespace hgbell::terminal_io
