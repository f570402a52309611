/*
 * Shows the banner before reading the configuration, so it is already drawn if reading throws.
 */
#include "frame/run_sequence.h"

#include "config/configuration.h"
#include "frame/banner.h"

namespace hgbell {

void run_mode(RunContext& context) {
  show_banner(context.console);
  const Configuration config = read_configuration(context.files);
  show_search_mode(context.console, config.search_choice);
}

}  // namespace hgbell
