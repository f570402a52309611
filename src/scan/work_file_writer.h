#pragma once

#include <optional>

#include "files/file_system.h"
#include "files/output_file.h"
#include "scan/user_record.h"

namespace hgbell {

/// The five work files of the scan, one line per caller in each: name,
/// location, first-call date, calls today, last-call time. They are
/// appended to (the stale ones were removed first), stay open for the whole
/// scan and are written through large buffers. Should the scan fail, the
/// destructors still hand the earlier callers' lines to the disk while the
/// error unwinds.
class WorkFileWriter {
 public:
  explicit WorkFileWriter(FileSystem& files);

  /// Appends the caller's line to each of the five files, built straight
  /// from the record's bytes. `name` is the name field listed, none when no
  /// name is. Each text field taken must hold its NUL
  /// (UserRecord::terminated).
  void add(const UserRecord& record, std::optional<UserRecord::Field> name);
  /// Closes the five files, reporting any failure.
  void close();

 private:
  OutputFile name_file_;
  OutputFile location_file_;
  OutputFile first_call_file_;
  OutputFile calls_today_file_;
  OutputFile last_call_file_;
};

}  // namespace hgbell
