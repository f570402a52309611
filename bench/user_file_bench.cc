// The user-file reader against the bare reading of the same file, both
// from the page cache: the reader's cost beyond the copy is its overhead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "bench/bench_files.h"
#include "files/file_system.h"
#include "scan/user_file.h"

namespace hgbell::bench {
namespace {

constexpr std::uint64_t kRecords = 256 * 1024;  // 64 MiB

// Hands out every record.
void BM_UserFileNext(benchmark::State& state) {
  const std::string& path = user_file(kRecords, 0.1);
  std::int64_t records = 0;
  for (auto _ : state) {
    UserFile users(system_file_system(), path);
    while (const std::optional<UserRecord> record = users.next()) {
      benchmark::DoNotOptimize(record->bytes()[0]);
      ++records;
    }
  }
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * static_cast<std::int64_t>(UserRecord::kSize));
}
BENCHMARK(BM_UserFileNext)->Unit(benchmark::kMillisecond);

// read() through a buffer of the argument's size, as cat does with 128 KiB.
void BM_ReadBaseline(benchmark::State& state) {
  const std::string& path = user_file(kRecords, 0.1);
  const auto size = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    for (ssize_t n; (n = ::read(fd, buffer.get(), size)) > 0;) bytes += n;
    ::close(fd);
    benchmark::DoNotOptimize(buffer[0]);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadBaseline)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hgbell::bench
