/*
 * Formats the time its caller passes in, reading no clock itself, and returns the text without a
 * line end.
 */
#include "run/log_header.h"

#include <cstdio>

#include "base/product.h"

namespace hgbell {

std::string log_header(const std::tm& local) {
  char when[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-03.
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return std::string("hgbell ") + kVersion + ", run of " + when;
}

}  // namespace hgbell
