#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/log.h"
#include "console/screen.h"

namespace hgbell::bench {

/// A console that only counts what it is asked to write, at the pace a
/// benchmark chooses, so the scan's own work is what is timed.
class DiscardConsole : public Screen, public Log {
 public:
  explicit DiscardConsole(std::optional<std::chrono::milliseconds> interval) : interval_(interval) {}

  void clear_screen() override {}
  void write_line(std::string_view text) override { bytes_ += static_cast<std::int64_t>(text.size()); }
  void pause(std::chrono::milliseconds) override {}
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return interval_; }

  void write_log_line(std::string_view) override {}
  void write_notice(int, int, int, std::string_view) override {}
  int write_warning(int, int, int, std::string_view) override { return 1; }
  void report_cause(const RunError&) override {}

  std::int64_t bytes() const { return bytes_; }

 protected:
  void apply_colour(int, int) override {}
  void apply_cursor(int, int) override {}

 private:
  std::optional<std::chrono::milliseconds> interval_;
  std::int64_t bytes_ = 0;
};

}  // namespace hgbell::bench
