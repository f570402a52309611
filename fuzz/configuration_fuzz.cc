// Fuzzes the configuration reader on arbitrary files.
//
// Input: byte 0 holds flags (bit 0: the file is named HGBELL.CFG, as DOS
// tools write it; bits 1-4: the read chunk), the rest is the file. The file
// must give ten values or fail with "input past end of file"; the values
// must be the same whatever the read chunk; and the ten values, written
// back as setup writes them (quoted lines), must read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "config/configuration.h"
#include "files/line_writer.h"
#include "files/output_file.h"
#include "memory_file_system.h"

namespace {

using hgbell::Configuration;
using hgbell::RunError;
using hgbell::fuzzing::MemoryFileSystem;

void check(bool condition) {
  if (!condition) std::abort();
}

bool same(Configuration& a, Configuration& b) {
  for (int line = 1; line <= 10; ++line) {
    if (*a.line(line) != *b.line(line)) return false;
  }
  return true;
}

std::optional<Configuration> read(MemoryFileSystem& files) {
  try {
    Configuration config = hgbell::read_configuration(files);
    check(files.open_count() == 0);
    return config;
  } catch (const RunError& error) {
    check(std::string(error.what()).ends_with(": input past end of file"));
    check(files.open_count() == 0);
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const bool upper_case_name = data[0] & 1;
  const std::size_t chunk = ((data[0] >> 1) & 15) + 1;
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);

  MemoryFileSystem whole;
  whole.put(upper_case_name ? "HGBELL.CFG" : "hgbell.cfg", file);
  std::optional<Configuration> config = read(whole);

  MemoryFileSystem chunked;
  chunked.put(upper_case_name ? "HGBELL.CFG" : "hgbell.cfg", file);
  chunked.set_read_chunk(chunk);
  std::optional<Configuration> again = read(chunked);
  check(config.has_value() == again.has_value());
  if (!config) return 0;
  check(same(*config, *again));

  // A value never holds a NUL or an end-of-file mark. Written back between
  // quotes it reads back whole, as long as it holds no quote itself.
  Configuration expected = *config;
  MemoryFileSystem rewritten;
  {
    hgbell::OutputFile out(rewritten, "hgbell.cfg");
    hgbell::LineWriter lines(out);
    for (int line = 1; line <= 10; ++line) {
      std::string& value = *expected.line(line);
      for (char c : value) check(c != '\0' && c != '\x1a');
      std::erase(value, '"');
      lines.quoted_line(value);
    }
    out.close();
  }
  std::optional<Configuration> back = read(rewritten);
  check(back.has_value());
  check(same(*back, expected));
  return 0;
}
