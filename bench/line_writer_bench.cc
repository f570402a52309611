// The line writers onto a buffered file whose bytes go nowhere, so that
// the figure is the formatting and buffering alone.
#include <benchmark/benchmark.h>

#include <string_view>

#include "files/file_system.h"
#include "files/line_writer.h"
#include "files/output_file.h"

namespace hgbell::bench {
namespace {

/// A file system whose files keep no byte.
class Nowhere : public FileSystem {
 public:
  File create_new(const std::string& path, const std::string& label, Taken) override {
    return File(*this, 0, label.empty() ? path : label);
  }
  void write(File&, const void*, std::size_t) override {}
  void close(File& file) override { file.release(); }
};
Nowhere nowhere;

constexpr std::string_view kName = "James Smith                    ";  // 31, as the scan pads it

void BM_QuotedLine(benchmark::State& state) {
  OutputFile out(nowhere, "nowhere");
  LineWriter writer(out);
  for (auto _ : state) writer.quoted_line(kName);
  out.close();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kName.size() + 4));
}
BENCHMARK(BM_QuotedLine);

void BM_NumberLine(benchmark::State& state) {
  OutputFile out(nowhere, "nowhere");
  LineWriter writer(out);
  std::int64_t value = 0;
  for (auto _ : state) writer.number_line(value++ % 10);
  out.close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberLine);

// A plain line of text pieces and number pieces, as the listing file has.
void BM_PlainLine(benchmark::State& state) {
  OutputFile out(nowhere, "nowhere");
  LineWriter writer(out);
  for (auto _ : state) {
    writer.piece(kName);
    writer.piece("Dallas, TX                     ");
    writer.number_piece(3);
    writer.piece("14:05");
    writer.end_line();
  }
  out.close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLine);

}  // namespace
}  // namespace hgbell::bench
