#include "files/atomic_file.h"

#include <random>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "ending/ending_signals.h"
#include "ending/pending_files.h"

namespace hgbell {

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
  const std::optional<std::vector<std::string>> names = files.list_folder(directory_of(target));
  if (!names) return;
  for (const std::string& name : *names) {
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

void AtomicFile::refuse_unless_replaceable(const std::optional<FileInfo>& existing, const std::string& label) {
  if (!existing || existing->kind == FileInfo::Kind::kRegular) return;
  if (existing->kind == FileInfo::Kind::kDirectory) throw RunError("cannot create " + label, "Is a directory");
  if (existing->kind == FileInfo::Kind::kDevice) throw RunError("cannot create " + label, "a device, not a file");
  throw RunError("cannot create " + label, "not a regular file");
}

AtomicFile::AtomicFile(FileSystem& files, const std::string& target, const std::string& label)
    : files_(files), label_(label.empty() ? target : label), target_(target) {
  if (target.empty()) throw RunError("cannot create " + label_, "empty file name");

  const std::optional<FileInfo> existing = files_.look_at(target_, Links::kRefuse);
  refuse_unless_replaceable(existing, label_);

  std::unique_ptr<NewFile> file;
  // Made and remembered at one stroke: a signal in between would leave the
  // file behind, unknown to the handler that removes such files.
  const HeldSignals held;
  for (int attempt = 0; attempt < 100 && !file; ++attempt) {
    temporary_ = temporary_name(target_);
    // The last attempt reports a taken name as the error it is.
    file = files_.create_new(temporary_, label_, attempt < 99 ? FileSystem::Taken::kNoFile : FileSystem::Taken::kError,
                             existing ? &*existing : nullptr);
  }
  pending_slot_ = pending_files::add(temporary_.c_str());
  out_ = std::make_unique<OutputFile>(std::move(file));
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
}

namespace {

/// A second name (a hard link) for the earlier file at `target`, so it can
/// be put back; empty when the file system cannot link.
std::string keep_earlier(FileSystem& files, const std::string& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string kept = AtomicFile::temporary_name(target);
    const FileSystem::Kept made = files.keep_earlier(target, kept);
    if (made == FileSystem::Kept::kKept) return kept;
    if (made == FileSystem::Kept::kNotKept) return {};
  }
  return {};
}

}  // namespace

void AtomicFile::commit_keeping_earlier() {
  const std::optional<FileInfo> earlier = files_.look_at(target_, Links::kRefuse);
  earlier_existed_ = earlier.has_value();
  if (earlier && earlier->kind == FileInfo::Kind::kRegular) earlier_ = keep_earlier(files_, target_);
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
