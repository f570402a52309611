/*
 * Setup mode ends at once in a RunError, using neither argument.
 */
#include "config/setup_interview.h"

#include "frame/run_error.h"

namespace hgbell {

void run_setup_interview(Console&, FileSystem&) { throw RunError("setup", "not available yet"); }

}  // namespace hgbell
