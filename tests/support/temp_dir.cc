/*
 * Gives a test its own directory and makes it the working directory of the whole process, so
 * relative paths land there. Objects that overlap must be destroyed in reverse order, since each
 * returns to the directory it found.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace hgbell::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  previous_ = fs::current_path().string();
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("hgbell-test-" + std::to_string(random() % 100000000));
    std::error_code error;
    // A name already taken gives false without an error, so another number is tried, up to 101
    // times in all.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      break;
    }
    if (attempt == 100) throw std::runtime_error("cannot make a temporary directory: " + error.message());
  }
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The directory is left before it is removed; if the way back fails, it stays on disk.
  fs::current_path(previous_, ignored);
  if (ignored) return;
  fs::remove_all(path_, ignored);
}

void TempDir::write_file(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::read_file(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // A missing file and an empty one both give an empty string; exists tells them apart.
  return content.str();
}

bool TempDir::exists(const std::string& name) const {
  std::error_code ignored;
  // The link itself is looked at, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(path_ + "/" + name, ignored));
}

}  // namespace hgbell::testing
