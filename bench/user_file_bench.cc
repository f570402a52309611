// The user-file reader against the bare reading and mapping of the same
// file, all from the page cache: the reader's cost beyond them is its
// overhead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "bench/bench_files.h"
#include "files/file_system.h"
#include "scan/user_file.h"

namespace hgbell::bench {
namespace {

constexpr std::uint64_t kRecords = 256 * 1024;  // 64 MiB

// Hands out every record, looking at each one's last-call stamp.
void BM_UserFileSpans(benchmark::State& state) {
  const std::string& path = user_file(kRecords, 0.1);
  FileSystem& files = system_file_system();
  std::int64_t records = 0;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    UserFile users(files, path);
    while (const RecordSpan span = users.next_span()) {
      for (std::size_t i = 0; i < span.count; ++i) {
        std::uint64_t stamp;
        std::memcpy(&stamp, span.bytes + i * UserRecord::kSize + UserRecord::kLastCall.offset, sizeof stamp);
        sum += stamp;
      }
      records += static_cast<std::int64_t>(span.count);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * static_cast<std::int64_t>(UserRecord::kSize));
}
BENCHMARK(BM_UserFileSpans)->Unit(benchmark::kMillisecond);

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

// mmap() windows of the argument's size, one after the other, each read at
// one word per record and unmapped before the next.
void BM_MapBaseline(benchmark::State& state) {
  const std::string& path = user_file(kRecords, 0.1);
  const auto window = static_cast<std::size_t>(state.range(0));
  const std::size_t length = kRecords * UserRecord::kSize;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    for (std::size_t offset = 0; offset < length; offset += window) {
      const std::size_t size = std::min(window, length - offset);
      void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset));
      if (address == MAP_FAILED) throw std::runtime_error("cannot map " + path);
      const auto* bytes = static_cast<const unsigned char*>(address);
      for (std::size_t at = 0; at < size; at += UserRecord::kSize) sum += bytes[at + UserRecord::kLastCall.offset];
      ::munmap(address, size);
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(BM_MapBaseline)->Arg(1 << 20)->Arg(2 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hgbell::bench
