#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "base/run_error.h"

namespace hgbell::testing {

/// The RunError that `action` throws, for a test to look at its parts. When
/// it throws none, the test fails at the caller's line and an empty error is
/// returned, so the checks that follow fail too. (The caller's place comes
/// from the builtins behind std::source_location, which g++ 10 lacks.)
inline RunError run_error_of(const std::function<void()>& action, const char* file = __builtin_FILE(),
                             int line = __builtin_LINE()) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE_AT(file, line) << "no RunError was thrown";
  return RunError("", "");
}

}  // namespace hgbell::testing
