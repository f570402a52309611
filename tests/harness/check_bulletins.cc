// check_bulletins: checks the two bulletins that hgbell.cfg in the current
// directory names, line by line (tests/support/bulletin_shape.h), for the
// end-to-end tests. Prints "rows N count C" and exits 0 when both are well
// formed and agree; prints the problem and exits 1 otherwise. When lines 7
// and 8 name the same file, that file must be the ANSI bulletin.
//   check_bulletins mono|ansi   checks that one bulletin alone.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/run_error.h"
#include "config/configuration.h"
#include "files/file_system.h"
#include "support/bulletin_shape.h"

namespace {

bool read_file(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hgbell;
  using namespace hgbell::testing;
#ifdef _WIN32
  ::_setmode(::_fileno(stdout), _O_BINARY);  // lines end in LF, as the scripts read them
#endif
  const std::string only = argc > 1 ? argv[1] : "";
  if (argc > 2 || (only != "" && only != "mono" && only != "ansi")) {
    std::fprintf(stderr, "usage: check_bulletins [mono|ansi]\n");
    return 2;
  }
  Configuration config;
  try {
    config = read_configuration(system_file_system());
  } catch (const RunError& error) {
    std::printf("check_bulletins: %s\n", error.what());
    return 1;
  }
  if (only == "mono") {
    std::string bytes;
    if (!read_file(config.mono_path, &bytes)) {
      std::printf("check_bulletins: no MONO bulletin at %s\n", config.mono_path.c_str());
      return 1;
    }
    BulletinShape mono = inspect_bulletin(bytes, BulletinKind::kMono, config.board_name, config.search_text);
    std::printf("%s\n", mono.ok() ? ("rows " + std::to_string(mono.rows)).c_str() : mono.problem.c_str());
    return mono.ok() ? 0 : 1;
  }
  std::string ansi_bytes;
  if (!read_file(config.ansi_path, &ansi_bytes)) {
    std::printf("check_bulletins: no ANSI bulletin at %s\n", config.ansi_path.c_str());
    return 1;
  }
  BulletinShape ansi = inspect_bulletin(ansi_bytes, BulletinKind::kAnsi, config.board_name, config.search_text);
  std::string problem = ansi.ok() ? "" : "ANSI bulletin: " + ansi.problem;
  if (problem.empty() && only.empty() && config.mono_path != config.ansi_path) {
    std::string mono_bytes;
    if (!read_file(config.mono_path, &mono_bytes)) {
      std::printf("check_bulletins: no MONO bulletin at %s\n", config.mono_path.c_str());
      return 1;
    }
    BulletinShape mono = inspect_bulletin(mono_bytes, BulletinKind::kMono, config.board_name, config.search_text);
    problem = bulletin_pair_problem(mono, ansi);
  }
  if (!problem.empty()) {
    std::printf("check_bulletins: %s\n", problem.c_str());
    return 1;
  }
  std::printf("rows %d count %lld\n", ansi.rows, static_cast<long long>(ansi.count));
  return 0;
}
