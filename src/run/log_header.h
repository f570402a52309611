#pragma once

#include <ctime>
#include <string>

namespace hgbell {

/// The first line of a run's log: the product and the local date and time,
/// so that a log of many nights reads in order.
std::string log_header(const std::tm& local);

}  // namespace hgbell
