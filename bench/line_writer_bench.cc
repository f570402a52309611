// The line writers onto a buffered file whose bytes go nowhere, so that
// the figure is the formatting and buffering alone.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <string_view>

#include "files/file_system.h"
#include "files/line_writer.h"
#include "files/output_file.h"

namespace hgbell::bench {
namespace {

/// A file system whose files keep no byte, and which has none to read.
class Nowhere : public FileSystem {
 public:
  File create_new(const std::string& path, const std::string& label, Taken) override {
    return File(*this, FileHandle{}, label.empty() ? path : label);
  }
  void write(File&, const void*, std::size_t) override {}
  void sync(File&) override {}
  void set_permissions(File&, unsigned) override {}
  void set_owner(File&, std::uint32_t, std::uint32_t) override {}
  void close(File& file) override { file.release(); }

  File open_to_read(const std::string&, const std::string& label, Links) override { fail("open", label, ENOENT); }
  std::size_t read_at(File& file, void*, std::size_t, std::int64_t) override { fail("read", file.label(), EBADF); }
  std::int64_t size_of(File&) override { return 0; }
  bool file_info(const std::string&, FileInfo*, Links) override { return false; }
  bool read_link(const std::string&, std::string*) override { return false; }
  bool list_folder(const std::string&, std::vector<std::string>*) override { return false; }
  void replace(const std::string&, const std::string&, const std::string& label) override {
    fail("replace", label, ENOENT);
  }
  void sync_folder(const std::string&) override {}
  NewName add_name(const std::string&, const std::string&) override { return NewName::kNoLinks; }
  bool remove(const std::string&) override { return false; }
  Locking lock_folder(const std::string&, const std::string&, File*) override { return Locking::kNoLocks; }
  bool acting_as_root() override { return false; }
};
Nowhere nowhere;

constexpr std::string_view kName = "James Smith                    ";  // 31, as a work file pads it

void BM_QuotedLine(benchmark::State& state) {
  OutputFile out(nowhere, "nowhere");
  LineWriter writer(out);
  for (auto _ : state) writer.quoted_line(kName);
  out.close();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kName.size() + 4));
}
BENCHMARK(BM_QuotedLine);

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
