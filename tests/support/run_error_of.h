#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <source_location>

#include "base/run_error.h"

namespace hgbell::testing {

/// The RunError that `action` throws, for a test to look at its parts. When
/// it throws none, the test fails at the caller's line and an empty error is
/// returned, so the checks that follow fail too.
inline RunError run_error_of(const std::function<void()>& action,
                             std::source_location where = std::source_location::current()) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no RunError was thrown";
  return RunError("", "");
}

}  // namespace hgbell::testing
