#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/user_file_options.h"

namespace hgbell::tools {

/// Size of one host user record.
inline constexpr std::size_t kUserRecordSize = 256;

/// Makes the records of a user file one after the other, in constant memory,
/// the same bytes for the same options and seed.
///
/// The number of today's callers is exact, round(records x today share), at
/// least one when there is a SysOp; so is the number of new callers among
/// them. They are spread over the file by sequential selection sampling.
class UserFileGenerator {
 public:
  /// Throws std::invalid_argument when options.today is not a valid MM/DD/YY
  /// or a share lies outside 0..1.
  explicit UserFileGenerator(const UserFileOptions& options);

  /// Records still to come.
  std::uint64_t remaining() const { return records_ - made_; }
  /// How many of all the records call today, and how many of those are new.
  std::uint64_t today_callers() const { return today_callers_; }
  std::uint64_t new_callers() const { return new_callers_; }

  /// Fills the next record's kUserRecordSize bytes. Only while remaining() > 0.
  void next_record(unsigned char* record);

 private:
  std::uint64_t random();
  std::uint64_t below(std::uint64_t bound) { return random() % bound; }
  /// Selection sampling: true for exactly `wanted` of `pool` successive calls.
  bool pick(std::uint64_t& wanted, std::uint64_t pool);

  std::uint64_t records_;
  bool quirks_;
  std::string sysop_;
  bool has_sysop_;
  std::chrono::sys_days today_;
  std::string today_text_;
  std::uint64_t state_;
  std::uint64_t made_ = 0;
  std::uint64_t today_callers_ = 0;
  std::uint64_t new_callers_ = 0;
  // Left to choose among the records not yet made (the SysOp's aside).
  std::uint64_t today_left_ = 0;
  std::uint64_t new_left_ = 0;
  std::uint64_t today_seen_ = 0;
};

/// Writes every remaining record to the open descriptor in large blocks.
/// Throws std::system_error when a write fails.
void write_user_file(UserFileGenerator& generator, int fd);

}  // namespace hgbell::tools
