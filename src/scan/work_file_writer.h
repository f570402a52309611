#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "files/file_system.h"
#include "files/line_writer.h"
#include "files/output_file.h"

namespace hgbell {

/// One of today's callers as the scan found the fields in the record: each
/// text up to its NUL, viewed in place.
struct TodayCaller {
  std::optional<std::string_view> name;  // none when no name is listed
  std::string_view location;
  std::string_view first_call;
  std::int16_t calls_today = 0;
  std::string_view last_call;
};

/// The five work files of the scan, one line per caller in each: name,
/// location, first-call date, calls today, last-call time. They are
/// appended to (the stale ones were removed first), stay open for the whole
/// scan and are written through large buffers. Should the scan fail, the
/// destructors still hand the earlier callers' lines to the disk while the
/// error unwinds.
class WorkFileWriter {
 public:
  explicit WorkFileWriter(FileSystem& files);

  /// Appends the caller's line to each of the five files.
  void add(const TodayCaller& caller);
  /// Closes the five files, reporting any failure.
  void close();

 private:
  OutputFile name_file_;
  OutputFile location_file_;
  OutputFile first_call_file_;
  OutputFile calls_today_file_;
  OutputFile last_call_file_;
  LineWriter names_;
  LineWriter locations_;
  LineWriter first_calls_;
  LineWriter calls_today_;
  LineWriter last_calls_;
};

}  // namespace hgbell
