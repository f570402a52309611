/*
 * Passes bytes straight between the terminal's descriptors and the caller; what it adds is a wait
 * that keeps its deadline and an end of input told apart from a failure.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/stream_io.h"
#include "console/terminal_io.h"

namespace hgbell::terminal_io {

bool draw(int fd, std::string_view bytes) {
  return write_all(fd, bytes);
}

bool wait_for_key(int fd, std::chrono::milliseconds limit, Clock& clock) {
  const std::chrono::milliseconds deadline = clock.steady() + limit;
  for (;;) {
    // Worked out afresh on each pass, so an interrupted wait does not start over: 30 ms into a
    // limit of 100, poll gets 70.
    const std::chrono::milliseconds left = deadline - clock.steady();
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count() > 0 ? left.count() : 0));
    if (ready < 0 && errno == EINTR) continue;  // a stop and continue, say
    return ready > 0;
  }
}

int read_key(int fd) {
  unsigned char byte;
  const long n = read_some(fd, &byte, 1);
  if (n == 1) return byte;
  // A read at the end of input leaves errno as it was, and an old value would pass for a failure.
  if (n == 0) errno = 0;
  return -1;
}

void discard_keys(int fd) {
  char keys[64];
  (void)read_some(fd, keys, sizeof keys);  // what one key sends, at most
}

}  // namespace hgbell::terminal_io
