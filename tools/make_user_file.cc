// make_user_file: writes a host user file of made-up callers, for trying
// hgbell out by hand and for timing it on large files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <io.h>  // _setmode
#endif

#include "tools/user_file_generator.h"
#include "tools/user_file_options.h"

int main(int argc, char** argv) {
  using namespace hgbell::tools;
  UserFileOptions options;
  try {
    options = parse_user_file_options(argc, argv);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "make_user_file: %s\n", error.what());
    return 2;
  }
  if (options.help) {
    std::fputs(user_file_usage().c_str(), stdout);
    return 0;
  }
  if (options.today.empty()) options.today = hgbell::tools::local_short_date();

  try {
    UserFileGenerator generator(options);
    const bool to_stdout = options.output == "-";
#ifdef _WIN32
    // Records are bytes: no descriptor may turn LF into CR LF.
    constexpr int kBinary = O_BINARY;
    if (to_stdout) ::_setmode(STDOUT_FILENO, O_BINARY);
#else
    constexpr int kBinary = 0;
#endif
    const int fd =
        to_stdout ? STDOUT_FILENO : ::open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + options.output + ": " + std::strerror(errno));
    const std::uint64_t callers = generator.today_callers();
    const std::uint64_t fresh = generator.new_callers();
    write_user_file(generator, fd);
    if (!to_stdout && ::close(fd) != 0) {
      throw std::runtime_error("cannot close " + options.output + ": " + std::strerror(errno));
    }
    // The summary goes to stderr so that --output - stays a clean stream.
    std::fprintf(stderr, "make_user_file: %s: %llu records, %llu calling on %s (%llu new)\n", options.output.c_str(),
                 static_cast<unsigned long long>(options.records), static_cast<unsigned long long>(callers),
                 options.today.c_str(), static_cast<unsigned long long>(fresh));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_user_file: %s\n", error.what());
    return 1;
  }
  return 0;
}
