#include "files/file_system.h"

#include <cerrno>
#include <utility>

#include "base/run_error.h"

namespace hgbell {

File& File::operator=(File&& other) noexcept {
  std::swap(files_, other.files_);
  std::swap(id_, other.id_);
  std::swap(label_, other.label_);
  return *this;  // what this held is closed when `other` goes
}

File::~File() {
  if (!is_open()) return;
  try {
    files_->close(*this);
  } catch (const RunError&) {
    // Only a file whose work failed already is left to close here.
  }
}

int File::release() {
  files_ = nullptr;
  return std::exchange(id_, -1);
}

void FileSystem::fail(const char* doing, const std::string& name, int error) {
  std::string what = std::string("cannot ") + doing;
  if (!name.empty()) what += " " + name;
  throw RunError::from_errno(std::move(what), error);
}

File FileSystem::created(int fd, const std::string& label, Taken taken) {
  if (fd >= 0) return File(*this, fd, label);
  if (errno != EEXIST || taken == Taken::kError) fail("create", label, errno);
  return File();
}

void FileSystem::refuse_unless_regular(FileInfo::Kind kind, const std::string& label) {
  if (kind == FileInfo::Kind::kRegular) return;
  if (kind == FileInfo::Kind::kDirectory) fail("open", label, EISDIR);
  throw RunError("cannot open " + label, "not a regular file");
}

bool same_file(FileSystem& files, const std::string& a, const std::string& b) {
  FileInfo first;
  FileInfo second;
  if (!files.look(a, &first) || !files.look(b, &second)) return false;
  return first.device == second.device && first.file == second.file;
}

FileSystem& system_file_system() {
  static FileSystem real;
  return real;
}

}  // namespace hgbell
