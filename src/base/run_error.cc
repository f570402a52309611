/*
 * Joins what failed and why into one what() text, "file: reason", with errno values worded by
 * error_text.
 */
#include "base/run_error.h"

#include "base/error_text.h"

namespace hgbell {

RunError::RunError(const std::string& what_failed, const std::string& reason)
    : std::runtime_error(what_failed + ": " + reason) {}

RunError RunError::from_errno(const std::string& what_failed, int error_number) {
  return RunError(what_failed, error_text(error_number));
}

}  // namespace hgbell
