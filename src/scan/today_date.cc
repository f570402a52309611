#include "scan/today_date.h"

namespace hgbell {

namespace {

void two_digits(char* out, int value) {
  value = ((value % 100) + 100) % 100;
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

void TodayDate::rebuild(std::time_t moment) {
  const std::tm parts = clock_.local(moment);
  two_digits(text_, parts.tm_mon + 1);
  text_[2] = '/';
  two_digits(text_ + 3, parts.tm_mday);
  text_[5] = '/';
  two_digits(text_ + 6, parts.tm_year + 1900);
  built_ = true;
  built_at_ = moment;
  // Look again at the next whole local hour rather than only at midnight:
  // the day on which summer time starts is shorter than its clock fields
  // suggest, and such changes happen on the hour. Midnight is an hour too.
  // A leap second (tm_sec 60) must not give a wait of zero or less.
  long left = 3600L - (parts.tm_min * 60L + parts.tm_sec);
  if (left < 1) left = 1;
  recheck_at_ = moment + static_cast<std::time_t>(left);
}

}  // namespace hgbell
