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
  std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label, Taken,
                                      const FileInfo*) override {
    return std::make_unique<NoFile>(label.empty() ? path : label);
  }
  std::unique_ptr<InputFile> open_to_read(const std::string&, const std::string& label, Links) override {
    fail("open", label, ENOENT);
  }
  void replace(const std::string&, const std::string&, const std::string& label) override {
    fail("replace", label, ENOENT);
  }
  Kept keep_earlier(const std::string&, const std::string&) override { return Kept::kNotKept; }
  bool remove(const std::string&) override { return false; }
  std::optional<std::vector<std::string>> list_folder(const std::string&) override { return std::nullopt; }
  std::optional<FileInfo> look_at(const std::string&, Links) override { return std::nullopt; }
  FolderLocking lock_folder(const std::string&, const std::string&) override { return {}; }
  std::string current_folder() override { return {}; }

 private:
  class NoFile final : public NewFile {
   public:
    using NewFile::NewFile;
    void write(const void*, std::size_t) override {}
    void sync() override {}
    void close() override {}
  };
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
