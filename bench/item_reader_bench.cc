// The item reader and the whole-line reader over work files of realistic
// lines, from the page cache.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/bench_files.h"
#include "files/file_system.h"
#include "files/item_reader.h"

namespace hgbell::bench {
namespace {

constexpr int kLines = 100000;

// Lines as the scan writes them: a name padded to 31 characters in quotes.
const std::string& name_file() {
  static const std::string path = [] {
    std::string file = scratch_path("names.dat");
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      std::string name = "Caller Number " + std::to_string(i);
      name.resize(31, ' ');
      out << '"' << name << "\"\r\n";
    }
    return file;
  }();
  return path;
}

// Number-item lines, as in the calls-today file.
const std::string& number_file() {
  static const std::string path = [] {
    std::string file = scratch_path("numbers.dat");
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kLines; ++i) out << (i % 9 + 1) << "\r\n";
    return file;
  }();
  return path;
}

void read_items(benchmark::State& state, const std::string& path) {
  std::int64_t items = 0;
  for (auto _ : state) {
    ItemReader reader(system_file_system(), path);
    while (!reader.at_end()) {
      benchmark::DoNotOptimize(reader.read_item());
      ++items;
    }
  }
  state.SetItemsProcessed(items);
}

void BM_ReadQuotedItem(benchmark::State& state) {
  read_items(state, name_file());
}
BENCHMARK(BM_ReadQuotedItem)->Unit(benchmark::kMillisecond);

void BM_ReadNumberItem(benchmark::State& state) {
  read_items(state, number_file());
}
BENCHMARK(BM_ReadNumberItem)->Unit(benchmark::kMillisecond);

void BM_ReadWholeLine(benchmark::State& state) {
  std::int64_t lines = 0;
  for (auto _ : state) {
    ItemReader reader(system_file_system(), name_file());
    while (!reader.at_end()) {
      benchmark::DoNotOptimize(reader.read_whole_line());
      ++lines;
    }
  }
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_ReadWholeLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hgbell::bench
