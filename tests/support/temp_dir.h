#pragma once

#include <string>

namespace hgbell::testing {

/// A fresh directory that the test runs in: created and entered on
/// construction, left and removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  /// Writes `bytes` to a file of that name (relative to the directory).
  void write_file(const std::string& name, const std::string& bytes) const;
  /// The whole file, or an empty optional-like marker when missing.
  std::string read_file(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace hgbell::testing
