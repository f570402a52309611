#include "files/atomic_file.h"

#include <random>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "ending/ending_signals.h"
#include "ending/pending_files.h"

namespace hgbell {

std::string AtomicFile::resolve_links(FileSystem& files, const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    FileInfo info;
    if (!files.file_info(current, &info, Links::kRefuse) || info.kind != FileInfo::Kind::kSymbolicLink) return current;
    // Another user's link could point root's writes at any file of the
    // system (a shell's start-up file): root follows only its own.
    if (info.owner != 0 && files.acting_as_root()) {
      const std::string link = current == path ? "it is" : "it leads to " + current + ",";
      throw RunError("cannot create " + path, link + " another user's symbolic link, which root does not follow");
    }
    std::string target;
    if (!files.read_link(current, &target)) return current;
    if (!is_absolute_path(target)) target = sibling_of(current, target);
    current = target;
  }
  return current;  // a loop: the open below reports it
}

namespace {

/// A temporary file's name before its number: .<name>.hgbell-
std::string temporary_prefix(const std::string& target) {
  return "." + base_name_of(target) + ".hgbell-";
}

}  // namespace

std::string AtomicFile::temporary_name(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  return sibling_of(target, temporary_prefix(target) + std::to_string(random() % 1000000));
}

void AtomicFile::remove_leftovers(FileSystem& files, const std::string& target) {
  const std::string prefix = temporary_prefix(target);
  std::vector<std::string> names;
  if (!files.list_folder(directory_of(target), &names)) return;
  for (const std::string& name : names) {
    const bool leftover = name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                          name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    if (!leftover) continue;
    try {
      files.remove(sibling_of(target, name));
    } catch (const RunError&) {
      // A leftover is only clutter: it is no reason to keep the bulletins old.
    }
  }
}

AtomicFile::AtomicFile(FileSystem& files, const std::string& path, const std::string& label)
    : files_(files), label_(label.empty() ? path : label) {
  if (path.empty()) throw RunError("cannot create " + label_, "empty file name");
  target_ = resolve_links(files_, path);

  FileInfo existing;
  const bool exists = files_.file_info(target_, &existing);
  if (exists && existing.kind == FileInfo::Kind::kDirectory)
    throw RunError("cannot create " + label_, "Is a directory");
  // Renaming over a device, FIFO or socket would replace the node itself
  // (/dev/null turned into a bulletin); only regular files are replaced.
  if (exists && existing.kind == FileInfo::Kind::kDevice)
    throw RunError("cannot create " + label_, "a device, not a file");
  if (exists && existing.kind != FileInfo::Kind::kRegular)
    throw RunError("cannot create " + label_, "not a regular file");

  File file;
  {
    // Made and remembered at one stroke: a signal in between would leave
    // the file behind, unknown to the handler that removes such files.
    const HeldSignals held;
    for (int attempt = 0; attempt < 100 && !file.is_open(); ++attempt) {
      temporary_ = temporary_name(target_);
      // The last attempt reports a taken name as the error it is.
      file =
          files_.create_new(temporary_, label_, attempt < 99 ? FileSystem::Taken::kNoFile : FileSystem::Taken::kError);
    }
    pending_slot_ = pending_files::add(temporary_.c_str());
  }
  try {
    if (exists) {
      files_.set_owner(file, existing.owner, existing.group);
      files_.set_permissions(file, existing.permissions);
    }
  } catch (const RunError&) {
    file = File();  // closed, to be removed
    discard();
    throw;
  }
  out_ = std::make_unique<OutputFile>(files_, std::move(file));
}

AtomicFile::~AtomicFile() {
  if (!committed_) discard();
  if (!earlier_.empty()) {
    try {
      files_.remove(earlier_);
    } catch (const RunError&) {
      // Only an error on its way leaves the second name to this point.
    }
  }
}

void AtomicFile::discard() {
  out_.reset();  // closes the temporary file, which is removed next
  if (!temporary_.empty()) {
    try {
      files_.remove(temporary_);
    } catch (const RunError&) {
      // The error on its way is the one to report.
    }
  }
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
  try {
    files_.replace(temporary_, target_, label_);
  } catch (const RunError&) {
    discard();
    throw;
  }
  committed_ = true;
  pending_files::remove(pending_slot_);
  pending_slot_ = -1;
  // Makes the rename itself durable.
  files_.sync_folder(directory_of(target_));
}

namespace {

/// A second name (a hard link) for the earlier file at `target`, so it can
/// be put back; empty when the file system cannot link.
std::string keep_earlier(FileSystem& files, const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string kept = AtomicFile::temporary_name(target);
    const FileSystem::NewName made = files.add_name(target, kept);
    if (made == FileSystem::NewName::kMade) return kept;
    if (made == FileSystem::NewName::kNoLinks) return {};
  }
  return {};
}

}  // namespace

void AtomicFile::commit_keeping_earlier() {
  FileInfo earlier;
  earlier_existed_ = files_.file_info(target_, &earlier, Links::kRefuse);
  if (earlier_existed_ && earlier.kind == FileInfo::Kind::kRegular) earlier_ = keep_earlier(files_, target_);
  try {
    commit();
  } catch (const RunError&) {
    // The failed replacement is the error to report, whatever its clean-up
    // meets (a second name that the BBS holds open with the target).
    (void)drop_earlier();
    throw;
  }
  undoable_ = true;
}

std::optional<RunError> AtomicFile::drop_earlier() {
  undoable_ = false;
  if (earlier_.empty()) return std::nullopt;
  const std::string kept = std::exchange(earlier_, {});
  // One retry: leaving it would leave a temporary file beside the target.
  for (int attempt = 1;; ++attempt) {
    try {
      files_.remove(kept);
      return std::nullopt;
    } catch (const RunError& error) {
      if (attempt == 2) return error;
    }
  }
}

void AtomicFile::put_back_earlier() {
  if (!std::exchange(undoable_, false)) return;
  const std::string kept = std::exchange(earlier_, {});
  try {
    if (!kept.empty()) {
      try {
        files_.replace(kept, target_, target_);
      } catch (const RunError&) {
        files_.remove(kept);
      }
    } else if (!earlier_existed_) {
      files_.remove(target_);  // there was no file here before either
    }
  } catch (const RunError&) {
    // Nothing more can be done for the earlier file.
  }
}

}  // namespace hgbell
