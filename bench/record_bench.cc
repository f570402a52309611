// Record decoding and the today test: what the scan does for every record
// before anything is written.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/clock.h"
#include "bench/bench_files.h"
#include "config/configuration.h"
#include "scan/record_screen.h"
#include "scan/today_date.h"
#include "scan/user_record.h"
#include "tools/short_date.h"
#include "tools/user_file_generator.h"

namespace hgbell::bench {
namespace {

constexpr std::size_t kBlockRecords = 256;  // one batch of the scan, 64 KiB

std::vector<unsigned char> generated_block(double today_share) {
  tools::UserFileOptions options;
  options.records = kBlockRecords;
  options.today_share = today_share;
  options.today = hgbell::tools::local_short_date();
  tools::UserFileGenerator generator(options);
  std::vector<unsigned char> block(kBlockRecords * UserRecord::kSize);
  for (std::size_t i = 0; i < kBlockRecords; ++i) generator.next_record(block.data() + i * UserRecord::kSize);
  return block;
}

// What the scan does for every record before anything is written: each
// text field it takes must end in a NUL, and the last-call stamp must start
// with the date. Arguments: the share of today's callers in percent, and
// the screen: 0 portable, 1 SSE2 (where the build has it).
void BM_RecordScreen(benchmark::State& state) {
  const std::vector<unsigned char> block = generated_block(static_cast<double>(state.range(0)) / 100.0);
  RecordScreen screen = record_screen::portable;
#if defined(__SSE2__)
  if (state.range(1) == 1) screen = record_screen::sse2;
#else
  if (state.range(1) == 1) {
    state.SkipWithError("this build has no SSE2 screen");
    return;
  }
#endif
  TodayDate today(system_clock());
  const std::uint64_t date = date_word(today.update().data());
  std::vector<std::uint32_t> picked(kBlockRecords);
  std::size_t found = 0;
  for (auto _ : state) {
    found += screen(block.data(), kBlockRecords, SearchChoice::kRealName, date, picked.data());
    benchmark::DoNotOptimize(picked.data());
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlockRecords));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockRecords * UserRecord::kSize));
}
BENCHMARK(BM_RecordScreen)->ArgNames({"today%", "sse2"})->ArgsProduct({{0, 10, 100}, {0, 1}});

// The four field texts of a today record, each found up to its NUL.
void BM_FieldTexts(benchmark::State& state) {
  const std::vector<unsigned char> block = generated_block(1.0);
  const std::string label = "USERS.DAT";
  std::size_t i = 0;
  for (auto _ : state) {
    const UserRecord record(block.data() + i * UserRecord::kSize, 1, label);
    benchmark::DoNotOptimize(record.field_text(UserRecord::kRealName));
    benchmark::DoNotOptimize(record.field_text(UserRecord::kLocation));
    benchmark::DoNotOptimize(record.field_text(UserRecord::kFirstCall));
    benchmark::DoNotOptimize(record.field_text(UserRecord::kLastCall));
    i = (i + 1) % kBlockRecords;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldTexts);

// The today date as the scan asks for it before and after every batch: a
// clock reading, and a calendar conversion only when the hour may have turned.
void BM_TodayDateUpdate(benchmark::State& state) {
  TodayDate today(system_clock());
  for (auto _ : state) benchmark::DoNotOptimize(today.update());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TodayDateUpdate);

// What a rebuild for every record would cost instead.
void BM_LocalTimeEveryCall(benchmark::State& state) {
  Clock& clock = system_clock();
  for (auto _ : state) benchmark::DoNotOptimize(clock.local(clock.now()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalTimeEveryCall);

}  // namespace
}  // namespace hgbell::bench
