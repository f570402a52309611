// The user-file reader's reads by the size of its blocks, next to bare
// read()s of the same file, all from the page cache: what sizes the
// reader's blocks and places them on a page.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "bench/bench_files.h"
#include "scan/user_file.h"

namespace hgbell::bench {
namespace {

constexpr std::uint64_t kRecords = 256 * 1024;  // 64 MiB

// The reader's work by the size of its blocks: pread() of the argument's
// records at a time into a page-aligned buffer, as UserFile reads with
// kBlockRecords, looking at each record's last-call stamp.
void BM_UserFileBlocks(benchmark::State& state) {
  const std::string& path = user_file(kRecords, 0.1);
  const auto block_bytes = static_cast<std::size_t>(state.range(0)) * UserRecord::kSize;
  constexpr std::size_t kPage = 4096;
  std::unique_ptr<unsigned char[]> raw(new unsigned char[block_bytes + kPage]);
  unsigned char* const block = raw.get() + (kPage - reinterpret_cast<std::uintptr_t>(raw.get()) % kPage);
  std::int64_t records = 0;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    for (off_t at = 0;; at += static_cast<off_t>(block_bytes)) {
      const ssize_t n = ::pread(fd, block, block_bytes, at);
      if (n <= 0) break;
      const auto count = static_cast<std::size_t>(n) / UserRecord::kSize;
      for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t stamp;
        std::memcpy(&stamp, block + i * UserRecord::kSize + UserRecord::kLastCall.offset, sizeof stamp);
        sum += stamp;
      }
      records += static_cast<std::int64_t>(count);
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * static_cast<std::int64_t>(UserRecord::kSize));
}
BENCHMARK(BM_UserFileBlocks)
    ->ArgName("records")
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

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

// pread() of 256 KiB blocks into a buffer the argument's bytes past a page
// boundary: what the reader's page-aligned block is for (new[] gives 16).
void BM_ReadPastPage(benchmark::State& state) {
  const std::string& path = user_file(kRecords, 0.1);
  constexpr std::size_t kBlock = UserFile::kBlockRecords * UserRecord::kSize;
  constexpr std::size_t kPage = 4096;
  const auto past = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<unsigned char[]> raw(new unsigned char[kBlock + 2 * kPage]);
  unsigned char* const page = raw.get() + (kPage - reinterpret_cast<std::uintptr_t>(raw.get()) % kPage);
  unsigned char* const buffer = page + past;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    for (off_t at = 0;; at += static_cast<off_t>(kBlock)) {
      const ssize_t n = ::pread(fd, buffer, kBlock, at);
      if (n <= 0) break;
      bytes += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer[0]);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadPastPage)->ArgName("past")->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hgbell::bench
