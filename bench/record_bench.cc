// Record decoding and the today test: what the scan does for every record
// before anything is written.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "files/clock.h"
#include "scan/today_date.h"
#include "scan/user_record.h"
#include "tools/short_date.h"
#include "tools/user_file_generator.h"

namespace hgbell::bench {
namespace {

constexpr std::size_t kBlockRecords = 512;  // one block of the user-file reader, 128 KiB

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
// with the date; only a today record has its field texts taken. The
// argument is the share of today's callers in percent.
void BM_DecodeAndTodayTest(benchmark::State& state) {
  const std::vector<unsigned char> block = generated_block(static_cast<double>(state.range(0)) / 100.0);
  const std::string label = "USERS.DAT";
  TodayDate today(system_clock());
  std::int64_t callers = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlockRecords; ++i) {
      const UserRecord record(block.data() + i * UserRecord::kSize, static_cast<std::int64_t>(i + 1), label);
      const bool terminated = record.terminated(UserRecord::kRealName) & record.terminated(UserRecord::kLocation) &
                              record.terminated(UserRecord::kFirstCall) & record.terminated(UserRecord::kLastCall);
      benchmark::DoNotOptimize(terminated);
      const char* date = today.update().data();
      if (std::memcmp(record.bytes() + UserRecord::kLastCall.offset, date, TodayDate::kLength) == 0) {
        ++callers;
        benchmark::DoNotOptimize(record.field_text(UserRecord::kRealName));
        benchmark::DoNotOptimize(record.field_text(UserRecord::kLocation));
        benchmark::DoNotOptimize(record.field_text(UserRecord::kFirstCall));
        benchmark::DoNotOptimize(record.field_text(UserRecord::kLastCall));
        benchmark::DoNotOptimize(record.calls_today());
      }
    }
  }
  benchmark::DoNotOptimize(callers);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlockRecords));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockRecords * UserRecord::kSize));
}
BENCHMARK(BM_DecodeAndTodayTest)->Arg(0)->Arg(10)->Arg(100);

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

// The today date as the scan asks for it before every record: a clock
// reading, and a calendar conversion only when the hour may have turned.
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
