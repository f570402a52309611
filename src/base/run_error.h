#pragma once

#include <stdexcept>
#include <string>

namespace hgbell {

/// The one error every step throws: what failed (the file or operation) and
/// why (the system's reason). Only the program frame catches it, to show the
/// error screen.
class RunError : public std::runtime_error {
 public:
  RunError(std::string what_failed, std::string reason);

  /// Builds the reason from an errno value, e.g. "No such file or directory".
  static RunError from_errno(std::string what_failed, int error_number);

  const std::string& what_failed() const { return what_failed_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string what_failed_;
  std::string reason_;
};

/// Thrown when the user presses Ctrl-C at the keyboard: not an error, the
/// program ends quietly with status 0.
struct BreakRequest {};

}  // namespace hgbell
