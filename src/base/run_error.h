#pragma once

#include <stdexcept>
#include <string>

namespace hgbell {

/// The one error every step throws: what failed (the file or operation) and
/// why (the system's reason). app/program.cc catches it to show the error
/// screen. Elsewhere it is caught only to undo a step's own part before it
/// goes on (a temporary file removed, the earlier bulletin put back), to
/// make it one of setup's warnings, or in a destructor, which must not throw.
class RunError : public std::runtime_error {
 public:
  RunError(const std::string& what_failed, const std::string& reason);

  /// Builds the reason from an errno value, e.g. "No such file or directory".
  static RunError from_errno(const std::string& what_failed, int error_number);
};

/// Thrown when the user presses Ctrl-C at the keyboard: not an error, so no
/// error screen; the program ends with status 130, as a program that Ctrl-C
/// interrupts does.
struct BreakRequest {};

}  // namespace hgbell
