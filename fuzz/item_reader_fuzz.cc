// Fuzzes the item reader and the whole-line reader on arbitrary bytes.
//
// Input: byte 0 picks the read chunk, byte 1 the pattern of operations (bit
// k: item or whole line for the k-th read), the rest is the file. The same
// file is read three ways that must agree: in one read, in small chunks, and
// cut at its first byte 26 (nothing after an end-of-file mark may matter).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/item_reader.h"
#include "memory_file_system.h"

namespace {

using hgbell::ItemReader;
using hgbell::RunError;
using hgbell::fuzzing::MemoryFileSystem;

struct Step {
  bool at_end_before;
  bool failed;
  std::string value;
  bool operator==(const Step&) const = default;
};

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<Step> read_all(const std::string& file, std::size_t chunk, std::uint8_t pattern) {
  MemoryFileSystem files;
  files.put("f", file);
  files.set_read_chunk(chunk);
  std::vector<Step> steps;
  {
    ItemReader reader(files, "f");
    // Every successful read consumes at least one byte, so a file of n bytes
    // allows at most n reads; one more means a read made no progress.
    for (std::size_t k = 0; k <= file.size() + 1; ++k) {
      const bool whole_line = (pattern >> (k % 8)) & 1;
      Step step{reader.at_end(), false, {}};
      try {
        step.value = whole_line ? reader.read_whole_line() : reader.read_item();
      } catch (const RunError& error) {
        check(std::string(error.what()).ends_with(": input past end of file"));
        step.failed = true;
      }
      // At the end every read fails; a whole line succeeds whenever a byte is left.
      if (step.at_end_before) check(step.failed);
      if (whole_line && !step.at_end_before) check(!step.failed);
      if (step.failed) check(reader.at_end());
      for (char c : step.value) {
        check(c != '\0' && c != '\x1a');
        if (whole_line) check(c != '\r');
      }
      steps.push_back(step);
      if (step.failed) break;
    }
    check(steps.back().failed);
  }
  check(files.open_count() == 0);
  return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const std::size_t chunk = data[0] % 17 + 1;
  const std::uint8_t pattern = data[1];
  const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::vector<Step> whole = read_all(file, static_cast<std::size_t>(-1), pattern);
  check(read_all(file, chunk, pattern) == whole);

  const std::size_t mark = file.find('\x1a');
  if (mark != std::string::npos) check(read_all(file.substr(0, mark), static_cast<std::size_t>(-1), pattern) == whole);

  std::size_t value_bytes = 0;
  for (const Step& step : whole) value_bytes += step.value.size();
  check(value_bytes <= (mark == std::string::npos ? file.size() : mark));
  return 0;
}
