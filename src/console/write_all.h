#pragma once

#include <cstddef>
#include <string_view>

namespace hgbell {

/// Writes every byte to a descriptor, going on after interruptions and
/// short writes. False, with errno set, when the descriptor takes no more
/// (EIO for a write that took nothing). Async-signal-safe, so the signal
/// handlers that put the terminal back use it too.
bool write_all(int fd, const char* bytes, std::size_t length);
inline bool write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes.data(), bytes.size());
}

}  // namespace hgbell
