/*
 * Checks that the log header joins the product name, its version and the run's local time.
 */
#include "run/log_header.h"

#include <gtest/gtest.h>

#include <string>

#include "base/product.h"

namespace hgbell {
namespace {

TEST(LogHeader, TheLocalDateAndTimeOfTheRun) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  // Months count from 0, so 11 prints as 12.
  local.tm_mon = 11;
  local.tm_mday = 23;
  local.tm_hour = 4;
  local.tm_min = 0;
  local.tm_sec = 1;
  EXPECT_EQ(log_header(local), std::string("hgbell ") + kVersion + ", run of 2026-12-23 04:00:01");
}

}  // namespace
}  // namespace hgbell
