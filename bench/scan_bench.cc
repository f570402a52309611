// The whole today's-callers scan in process: user file from the page
// cache, the five work files written to the scratch directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <stdexcept>

#include "base/clock.h"
#include "bench/bench_files.h"
#include "bench/discard_console.h"
#include "board/work_files.h"
#include "config/configuration.h"
#include "ending/system_clock.h"
#include "files/file_system.h"
#include "run/run_screen.h"
#include "scan/callers_scan.h"

namespace hgbell::bench {
namespace {

constexpr std::uint64_t kRecords = 256 * 1024;  // 64 MiB

// Arguments: the share of today's callers in percent, and the counter pace
// (0 only the final state (plain output), 1 every 50 ms (a terminal)).
void BM_Scan(benchmark::State& state) {
  const double share = static_cast<double>(state.range(0)) / 100.0;
  DiscardConsole console(state.range(1) != 0 ? std::optional(std::chrono::milliseconds(50)) : std::nullopt);
  Configuration config;
  config.user_file_path = user_file(kRecords, share);
  config.search_text = "R";
  config.parse_choices();
  if (::chdir(scratch_directory().c_str()) != 0) throw std::runtime_error("cannot enter the scratch directory");
  RunScreen screen(console, console);
  std::int64_t callers = 0;
  for (auto _ : state)
    callers += scan_todays_callers(system_file_system(), system_clock(), screen, console.redraw_interval(), config)
                   .different_callers;
  work_files::remove_stale(system_file_system());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kRecords * 256));
  state.counters["callers"] = static_cast<double>(callers) / static_cast<double>(state.iterations());
  state.counters["console_bytes"] = static_cast<double>(console.bytes()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Scan)
    ->ArgNames({"today%", "pace"})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hgbell::bench
