/*
 * Loads the checked-in board files from below HGBELL_TEST_DATA and turns them into the values a
 * run works with. All reading goes through golden_file, which throws when a file cannot be opened;
 * the other two functions build on its bytes.
 */
#include "support/golden_board.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "base/product.h"
#include "support/temp_dir.h"

namespace hgbell::testing {

std::string golden_file(const std::string& name) {
  const std::string path = std::string(HGBELL_TEST_DATA) + "/e2e/fixtures/board/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream read;
  read << in.rdbuf();
  std::string bytes = read.str();
  // The bulletins name the version as @VERSION@, so that a new one changes
  // no fixture.
  constexpr std::string_view kVersionMark = "@VERSION@";
  // Each search starts again at the front, so the loop ends only because kVersion does not itself
  // contain the mark.
  for (std::size_t at; (at = bytes.find(kVersionMark)) != std::string::npos;) {
    bytes.replace(at, kVersionMark.size(), kVersion);
  }
  return bytes;
}

Configuration golden_configuration(const GoldenRun& run) {
  const std::string file = golden_file(std::string(run.name) + ".cfg");
  // TempDir makes itself the working directory, which is how read_configuration finds hgbell.cfg
  // without being given a path.
  TempDir dir;
  dir.write_file("hgbell.cfg", file);
  return read_configuration(system_file_system());
}

OrderedListing golden_listing(const GoldenRun& run) {
  const std::string file = golden_file(std::string(run.name) + ".hgbwsort.dat");
  OrderedListing listing;
  std::size_t row = 0;
  // Only text closed by CR LF becomes a row: "a\r\nbc\r\n" fills two, and a tail without a line
  // end is dropped.
  for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
    if (row == listing.size()) throw std::runtime_error(std::string(run.name) + ": more than 50 ordered lines");
    listing[row++] = file.substr(at, end - at);
  }
  return listing;
}

}  // namespace hgbell::testing
