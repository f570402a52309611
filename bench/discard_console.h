#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/console.h"

namespace hgbell::bench {

/// A console that only counts what it is asked to write, at the pace a
/// benchmark chooses, so the scan's own work is what is timed.
class DiscardConsole : public Console {
 public:
  explicit DiscardConsole(std::optional<std::chrono::milliseconds> interval) : interval_(interval) {}

  void clear_screen() override {}
  void write_line(std::string_view text) override { bytes_ += static_cast<std::int64_t>(text.size()); }
  std::string read_line() override { throw std::logic_error("no input in a benchmark"); }
  void pause(std::chrono::milliseconds) override {}
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return interval_; }
  void report_cause(const RunError&) override {}
  void finish() override {}

  std::int64_t bytes() const { return bytes_; }

 protected:
  void apply_colour(int, int) override {}
  void apply_cursor(int, int) override {}

 private:
  std::optional<std::chrono::milliseconds> interval_;
  std::int64_t bytes_ = 0;
};

}  // namespace hgbell::bench
