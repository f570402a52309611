/*
 * Builds the date from local time, each part cut to two digits.
 */
#include "scan/today_date.h"

namespace hgbell {

namespace {

void two_digits(std::string& out, int value) {
  // 2024 gives 24; adding 100 keeps a negative remainder from yielding non-digits.
  value = ((value % 100) + 100) % 100;
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string today_date(Clock& clock) {
  const std::tm parts = clock.local(clock.now());
  std::string text;
  two_digits(text, parts.tm_mon + 1);
  text += '/';
  two_digits(text, parts.tm_mday);
  text += '/';
  two_digits(text, parts.tm_year + 1900);
  return text;
}

}  // namespace hgbell
