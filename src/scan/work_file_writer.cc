#include "scan/work_file_writer.h"

#include <algorithm>
#include <cstring>

#include "scan/work_files.h"

namespace hgbell {

namespace {

constexpr std::size_t kPaddedWidth = 31;  // caller name and location in their work files
constexpr std::size_t kTimeLength = 5;    // HH:MM at the end of the last-call stamp

/// A field text as its work-file line holds it, padded with blanks to
/// kPaddedWidth when `padded`. A CR or LF would break the line and a byte 26
/// would end the file for its reader, so each becomes a blank. A field's
/// text is at most 30 characters, its width less the NUL.
class LineText {
 public:
  LineText(std::string_view text, bool padded) : length_(std::min(text.size(), kPaddedWidth)) {
    std::memcpy(text_, text.data(), length_);
    for (std::size_t i = 0; i < length_; ++i) {
      if (text_[i] == '\r' || text_[i] == '\n' || text_[i] == '\x1a') text_[i] = ' ';
    }
    if (padded) {
      std::memset(text_ + length_, ' ', kPaddedWidth - length_);
      length_ = kPaddedWidth;
    }
  }
  std::string_view view() const { return std::string_view(text_, length_); }

 private:
  char text_[kPaddedWidth];
  std::size_t length_;
};

// With neither name chosen the name line holds 31 NULs.
constexpr std::string_view kNoName("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", kPaddedWidth);

// Each write() costs the kernel its fixed share whatever its size, so the
// lines go out through large buffers (docs/performance.md).
constexpr std::size_t kBuffer = std::size_t{256} << 10;

}  // namespace

WorkFileWriter::WorkFileWriter(FileSystem& files)
    : name_file_(files, work_files::kName, {}, kBuffer),
      location_file_(files, work_files::kLocation, {}, kBuffer),
      first_call_file_(files, work_files::kFirstCall, {}, kBuffer),
      calls_today_file_(files, work_files::kCallsToday, {}, kBuffer),
      last_call_file_(files, work_files::kLastCall, {}, kBuffer),
      names_(name_file_),
      locations_(location_file_),
      first_calls_(first_call_file_),
      calls_today_(calls_today_file_),
      last_calls_(last_call_file_) {}

void WorkFileWriter::add(const TodayCaller& caller) {
  names_.quoted_line(caller.name ? LineText(*caller.name, true).view() : kNoName);
  locations_.quoted_line(LineText(caller.location, true).view());
  first_calls_.quoted_line(LineText(caller.first_call, false).view());
  calls_today_.number_line(caller.calls_today);
  const std::string_view last_call = caller.last_call;
  const std::size_t time_start = last_call.size() > kTimeLength ? last_call.size() - kTimeLength : 0;
  last_calls_.quoted_line(LineText(last_call.substr(time_start), false).view());
}

void WorkFileWriter::close() {
  name_file_.close();
  location_file_.close();
  first_call_file_.close();
  calls_today_file_.close();
  last_call_file_.close();
}

}  // namespace hgbell
