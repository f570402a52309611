#pragma once

#include <string>

#include "console/log.h"
#include "console/screen.h"

namespace hgbell {

/// The log of the watch's runs: of all a run writes, only its dated first
/// line and a notice (the wait for another run's lock) go out, as plain
/// lines on the output; then the watch's own line for the outcome, there
/// too, or the cause of a failure on the error output. Plain lines on a
/// terminal too, so that a long watch reads as a log.
class WatchConsole : public Log {
 public:
  WatchConsole(int output_fd, int error_fd) : output_fd_(output_fd), error_fd_(error_fd) {}

  void write_log_line(std::string_view text) override;
  void write_notice(int row, int column, int foreground, std::string_view text) override;
  int write_warning(int row, int column, int foreground, std::string_view text) override;
  void report_cause(const RunError& error) override;

 private:
  int output_fd_;
  int error_fd_;
};

/// The screen of the watch's runs: none. Nothing is drawn and nothing
/// waits; what of a run the watch shows goes to its log.
class NoScreen : public Screen {
 public:
  void clear_screen() override {}
  void write_line(std::string_view) override {}
  void pause(std::chrono::milliseconds) override {}
  std::optional<std::chrono::milliseconds> redraw_interval() const override { return std::nullopt; }

 protected:
  void apply_colour(int, int) override {}
  void apply_cursor(int, int) override {}
};

}  // namespace hgbell
