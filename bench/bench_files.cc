/*
 * Hands out paths inside one temporary folder and fills some of them with generated user records.
 * Every path passes through one shared list, which the folder's destructor walks at normal exit.
 * User files are also remembered by their arguments, so a repeated request returns the stored path
 * without generating again.
 */
#include "bench/bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tools/user_file_generator.h"

namespace hgbell::bench {

namespace {

struct Scratch {
  std::string directory;
  std::vector<std::string> files;

  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hgbell-bench.XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and it then
    // holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    directory = pattern;
  }
  ~Scratch() {
    // Files go first because rmdir removes only an empty folder.
    for (const std::string& file : files) ::unlink(file.c_str());
    ::rmdir(directory.c_str());
  }
};

Scratch& scratch() {
  static Scratch instance;
  return instance;
}

}  // namespace

const std::string& scratch_directory() {
  return scratch().directory;
}

std::string scratch_path(const std::string& name) {
  std::string path = scratch().directory + "/" + name;
  scratch().files.push_back(path);
  return path;
}

const std::string& user_file(std::uint64_t records, double today_share) {
  static std::map<std::pair<std::uint64_t, double>, std::string> made;
  auto found = made.find({records, today_share});
  if (found != made.end()) return found->second;

  tools::UserFileOptions options;
  options.records = records;
  options.today_share = today_share;
  options.today = hgbell::tools::local_short_date();
  options.seed = 1;
  tools::UserFileGenerator generator(options);
  const std::string path =
      scratch_path("users-" + std::to_string(records) + "-" + std::to_string(today_share) + ".dat");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  tools::write_user_file(generator, fd);
  ::close(fd);
  // Entered only after the write, so a call that throws leaves no entry and the next one tries
  // again. Map nodes do not move, so returned references outlast later insertions.
  return made.emplace(std::make_pair(records, today_share), path).first->second;
}

}  // namespace hgbell::bench
