#include "files/atomic_file.h"

#include <cerrno>
#include <random>

#include "base/run_error.h"
#include "files/ending_signals.h"
#include "files/pending_files.h"

namespace hgbell {

std::string AtomicFile::resolve_links(FileSystem& files, const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    FileInfo info;
    if (files.lstat(current, &info) != 0 || info.kind != FileInfo::Kind::kSymbolicLink) return current;
    std::string target;
    if (files.readlink(current, &target) < 0) return current;
    if (!is_absolute_path(target)) target = sibling_of(current, target);
    current = target;
  }
  return current;  // a loop: the open below reports it
}

std::string AtomicFile::temporary_name(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  return sibling_of(target, "." + base_name_of(target) + ".hgbell-" + std::to_string(random() % 1000000));
}

AtomicFile::AtomicFile(FileSystem& files, const std::string& path, std::string label)
    : files_(files), label_(label.empty() ? path : std::move(label)) {
  if (path.empty()) throw RunError("cannot create " + label_, "empty file name");
  target_ = resolve_links(files_, path);

  FileInfo existing;
  bool exists = files_.stat(target_, &existing) == 0;
  if (exists && existing.kind == FileInfo::Kind::kDirectory)
    throw RunError("cannot create " + label_, "Is a directory");
  // Renaming over a device, FIFO or socket would replace the node itself
  // (/dev/null turned into a bulletin); only regular files are replaced.
  if (exists && existing.kind != FileInfo::Kind::kRegular)
    throw RunError("cannot create " + label_, "not a regular file");

  int fd = -1;
  int error = 0;
  {
    // Made and remembered at one stroke: a signal in between would leave
    // the file behind, unknown to the handler that removes such files.
    const HeldSignals held;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temporary_ = temporary_name(target_);
      fd = files_.open(temporary_, O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    error = errno;
    if (fd >= 0) pending_slot_ = pending_files::add(temporary_.c_str());
  }
  if (fd < 0) throw RunError::from_errno("cannot create " + label_, error);
  out_ = std::make_unique<OutputFile>(files_, fd, label_);
  if (exists && files_.fchmod(fd, static_cast<mode_t>(existing.permissions)) != 0) {
    int error = errno;
    discard();
    throw RunError::from_errno("cannot create " + label_, error);
  }
}

AtomicFile::~AtomicFile() {
  if (!committed_) discard();
}

void AtomicFile::discard() {
  out_.reset();  // closes the temporary file, which is removed next
  if (!temporary_.empty()) files_.unlink(temporary_);
  pending_files::remove(pending_slot_);
  pending_slot_ = -1;
  temporary_.clear();
}

void AtomicFile::prepare() {
  if (prepared_) return;
  try {
    out_->sync();
    out_->close();
  } catch (const RunError&) {
    discard();
    throw;
  }
  prepared_ = true;
}

void AtomicFile::commit() {
  prepare();
  if (files_.rename(temporary_, target_) != 0) {
    int error = errno;
    discard();
    throw RunError::from_errno("cannot replace " + label_, error);
  }
  committed_ = true;
  pending_files::remove(pending_slot_);
  pending_slot_ = -1;
  // Make the rename itself durable; a directory that cannot be synced is no
  // reason to fail a replacement that has already happened.
  int dir = files_.open(directory_of(target_), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    files_.fsync(dir);
    files_.close(dir);
  }
}

}  // namespace hgbell
