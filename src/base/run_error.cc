/*
 * Joins what failed and why into one message, keeping both parts readable separately.
 */
#include "base/run_error.h"

#include "base/error_text.h"

namespace hgbell {

// The base is built first, from strings still whole; only then are they moved into the members.
RunError::RunError(std::string what_failed, std::string reason)
    : std::runtime_error(what_failed + ": " + reason),
      what_failed_(std::move(what_failed)),
      reason_(std::move(reason)) {}

RunError RunError::from_errno(std::string what_failed, int error_number) {
  return RunError(std::move(what_failed), error_text(error_number));
}

}  // namespace hgbell
