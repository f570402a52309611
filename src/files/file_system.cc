#include "files/file_system.h"

#include <cerrno>
#include <utility>

#include "base/run_error.h"

namespace hgbell {

File& File::operator=(File&& other) noexcept {
  std::swap(files_, other.files_);
  std::swap(handle_, other.handle_);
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

FileHandle File::release() {
  files_ = nullptr;
  return std::exchange(handle_, FileHandle{});
}

void FileSystem::fail(const char* doing, const std::string& name, int error) {
  std::string what = std::string("cannot ") + doing;
  if (!name.empty()) what += " " + name;
  throw RunError::from_errno(std::move(what), error);
}

void RealFileSystem::refuse_unless_regular(FileInfo::Kind kind, const std::string& label) {
  if (kind == FileInfo::Kind::kRegular) return;
  if (kind == FileInfo::Kind::kDirectory) fail("open", label, EISDIR);
  if (kind == FileInfo::Kind::kDevice) throw RunError("cannot open " + label, "a device, not a file");
  throw RunError("cannot open " + label, "not a regular file");
}

bool same_file(FileSystem& files, const std::string& a, const std::string& b) {
  FileInfo first;
  FileInfo second;
  if (!files.file_info(a, &first) || !files.file_info(b, &second)) return false;
  // What has no identity (on Windows a device such as CON, or a pipe) is
  // not taken for any other file.
  if (first.device == 0 && first.file == 0) return false;
  return first.device == second.device && first.file == second.file;
}

FileSystem& system_file_system() {
  static RealFileSystem real;
  return real;
}

}  // namespace hgbell
