/*
 * Passes each operation on to another file system and records what changes below a root folder. A
 * tracked change, write or flush goes to the inner file system first, then into the live record,
 * and a deep copy of that record is then stored as one more cut. outcomes() later replays a stored
 * cut from its starting files, once for each chosen combination of lost changes and unflushed
 * data, and returns the resulting disks. read_disk() and restore() carry such disks from and to a
 * real folder.
 */
#include "support/power_cut_file_system.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#ifdef _WIN32
#include "windows/windows_support.h"
#endif

namespace hgbell::testing {

/// A file's bytes: those written, and those of them flushed to the disk.
struct PowerCutFileSystem::Data {
  // Stays a prefix of written, since writes append and a flush copies the whole of it.
  std::string flushed;
  std::string written;
};

/// One change of entries, whole or not at all: each path given a file, or
/// none (nullptr).
struct PowerCutFileSystem::Change {
  std::vector<std::pair<std::string, std::shared_ptr<Data>>> names;
  std::string folder;
  bool durable = false;
};

struct PowerCutFileSystem::Record {
  std::map<std::string, std::shared_ptr<Data>> start;
  std::map<std::string, std::shared_ptr<Data>> names;
  std::vector<Change> changes;

  /// A copy of its own, so that later writes change none of its files.
  Record copy() const {
    // Maps each original to its one copy, so that data shared by several names or changes stays
    // shared. With separate copies, a hard link and its first name could come out of outcomes()
    // with different bytes.
    std::map<const Data*, std::shared_ptr<Data>> copies;
    auto copy_of = [&](const std::shared_ptr<Data>& data) -> std::shared_ptr<Data> {
      if (!data) return nullptr;
      auto& copied = copies[data.get()];
      if (!copied) copied = std::make_shared<Data>(*data);
      return copied;
    };
    Record record;
    for (const auto& [path, data] : start) record.start[path] = copy_of(data);
    for (const auto& [path, data] : names) record.names[path] = copy_of(data);
    for (const Change& change : changes) {
      Change copied{{}, change.folder, change.durable};
      for (const auto& [path, data] : change.names) copied.names.emplace_back(path, copy_of(data));
      record.changes.push_back(std::move(copied));
    }
    return record;
  }
};

namespace {

std::string folder_of(const std::string& inside) {
  const std::size_t slash = inside.rfind('/');
  return slash == std::string::npos ? std::string() : inside.substr(0, slash);
}

}  // namespace

/// A new file whose data the record follows.
class PowerCutFileSystem::Recording final : public NewFile {
 public:
  Recording(std::unique_ptr<NewFile> inner, std::shared_ptr<Data> data, PowerCutFileSystem& files)
      : NewFile(inner->label()), inner_(std::move(inner)), data_(std::move(data)), files_(files) {}
  void write(const void* bytes, std::size_t size) override {
    // The inner write comes first, so one that throws adds nothing to the record.
    inner_->write(bytes, size);
    data_->written.append(static_cast<const char*>(bytes), size);
    files_.changed();
  }
  void sync() override {
    inner_->sync();
    data_->flushed = data_->written;
    files_.changed();
  }
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<NewFile> inner_;
  std::shared_ptr<Data> data_;
  PowerCutFileSystem& files_;
};

PowerCutFileSystem::PowerCutFileSystem(std::string root, FileSystem& inner)
    : inner_(inner), root_(std::move(root)), now_(std::make_unique<Record>()) {
  // Bytes already there count as flushed, so the starting files are never torn or rolled back.
  for (const auto& [path, bytes] : read_disk(root_)) now_->start[path] = std::make_shared<Data>(Data{bytes, bytes});
  now_->names = now_->start;
  changed();
}

// Defaulted here because destroying now_ needs the complete Record, which the header only
// declares.
PowerCutFileSystem::~PowerCutFileSystem() = default;

std::string PowerCutFileSystem::inside(const std::string& path) const {
  // Works on the spelling alone: symbolic links are not resolved, so root_ has to be an absolute
  // path in normal form.
  const std::filesystem::path relative =
      std::filesystem::absolute(path).lexically_normal().lexically_relative(std::filesystem::path(root_));
  const std::string name = relative.generic_string();
  return name.empty() || name == "." || name.rfind("..", 0) == 0 ? std::string() : name;
}

void PowerCutFileSystem::changed() {
  // A deep copy, because later writes and flushes alter the live Data in place, and replace() can
  // alter the durable marks of earlier changes.
  cuts_.push_back(std::make_shared<const Record>(now_->copy()));
}

void PowerCutFileSystem::record(Change change) {
  for (const auto& [path, data] : change.names) {
    if (data) {
      now_->names[path] = data;
    } else {
      now_->names.erase(path);
    }
  }
  now_->changes.push_back(std::move(change));
  changed();
}

std::unique_ptr<InputFile> PowerCutFileSystem::open_to_read(const std::string& path, const std::string& label,
                                                            Links links) {
  return inner_.open_to_read(path, label, links);
}

std::unique_ptr<NewFile> PowerCutFileSystem::create_new(const std::string& path, const std::string& label, Taken taken,
                                                        const FileInfo* replacing) {
  std::unique_ptr<NewFile> file = inner_.create_new(path, label, taken, replacing);
  const std::string name = inside(path);
  if (!file || name.empty()) return file;
  // Shared by the record and the Recording, so that writes through the returned file reach the
  // record.
  auto data = std::make_shared<Data>();
  record({{{name, data}}, folder_of(name)});
  return std::make_unique<Recording>(std::move(file), std::move(data), *this);
}

void PowerCutFileSystem::replace(const std::string& from, const std::string& to, const std::string& label) {
  inner_.replace(from, to, label);
  const std::string source = inside(from);
  const std::string target = inside(to);
  const auto moved = now_->names.find(source);
  if (source.empty() || target.empty() || moved == now_->names.end()) return;
  // The change carries the data itself, not the source's name, so the target gets its file even in
  // an outcome where the source's creation was lost.
  Change change{{{target, moved->second}, {source, nullptr}}, folder_of(target)};
#ifdef _WIN32
  // Durable as it returns only when the real one asks for that.
  change.durable = (windows::kDurableReplace & MOVEFILE_WRITE_THROUGH) != 0;
#else
  // The real one flushes the folder after the rename: all its entries so far.
  for (Change& earlier : now_->changes) {
    // Marked before record() takes its copy, so this cut already shows them as durable, while
    // earlier cuts keep their own marks.
    if (earlier.folder == change.folder) earlier.durable = true;
  }
  change.durable = true;
#endif
  record(std::move(change));
}

FileSystem::Kept PowerCutFileSystem::keep_earlier(const std::string& existing, const std::string& name) {
  const Kept kept = inner_.keep_earlier(existing, name);
  const std::string source = inside(existing);
  const std::string second = inside(name);
  const auto earlier = now_->names.find(source);
  if (kept != Kept::kKept || second.empty() || earlier == now_->names.end()) return kept;
#ifdef _WIN32
  // A flushed copy there.
  auto data = std::make_shared<Data>(Data{earlier->second->written, earlier->second->written});
#else
  // A second name of the same file.
  std::shared_ptr<Data> data = earlier->second;
#endif
  record({{{second, std::move(data)}}, folder_of(second)});
  return kept;
}

bool PowerCutFileSystem::remove(const std::string& path) {
  const bool removed = inner_.remove(path);
  const std::string name = inside(path);
  if (removed && !name.empty()) record({{{name, nullptr}}, folder_of(name)});
  return removed;
}

std::optional<std::vector<std::string>> PowerCutFileSystem::list_folder(const std::string& path) {
  return inner_.list_folder(path);
}

std::optional<FileInfo> PowerCutFileSystem::look_at(const std::string& path, Links links) {
  return inner_.look_at(path, links);
}

FileSystem::FolderLocking PowerCutFileSystem::lock_folder(const std::string& folder, const std::string& label) {
  return inner_.lock_folder(folder, label);
}

std::string PowerCutFileSystem::current_folder() {
  return inner_.current_folder();
}

std::vector<PowerCutFileSystem::Disk> PowerCutFileSystem::outcomes(std::size_t n, std::size_t limit,
                                                                   unsigned seed) const {
  const Record& record = *cuts_.at(n);
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < record.changes.size(); ++i) {
    if (!record.changes[i].durable) pending.push_back(i);
  }
  std::vector<const Data*> unflushed;
  std::set<const Data*> seen;
  auto note = [&](const std::shared_ptr<Data>& data) {
    // Noted once per Data, however many names it has, since they all share one set of bytes. The
    // vector keeps the order of the changes, so the digits do not depend on addresses.
    if (data && data->flushed != data->written && seen.insert(data.get()).second) unflushed.push_back(data.get());
  };
  for (const Change& change : record.changes) {
    for (const auto& named : change.names) note(named.second);
  }

  // A way is a digit per pending change (0 lost, 1 kept) and per unflushed
  // file (0 earlier data, 1 new data, 2 torn between them).
  const std::size_t digits = pending.size() + unflushed.size();
  auto radix = [&](std::size_t digit) { return digit < pending.size() ? 2u : 3u; };
  // A double, so that a product too large for size_t does not wrap; it is cast back only once it
  // is known to be within limit.
  double ways = 1;
  for (std::size_t digit = 0; digit < digits; ++digit) ways *= radix(digit);
  std::vector<std::vector<unsigned>> chosen;
  if (ways <= static_cast<double>(limit)) {
    // Counts through the ways as mixed-radix numbers, lowest digit first. Two pending changes and
    // one unflushed file make 2 * 2 * 3 = 12 ways; way 7 gives 7 % 2 = 1, 3 % 2 = 1 and 1 % 3 = 1:
    // both changes kept, new data found. With no digits, the single way is an empty choice.
    for (std::size_t way = 0; way < static_cast<std::size_t>(ways); ++way) {
      std::vector<unsigned> choice;
      std::size_t rest = way;
      for (std::size_t digit = 0; digit < digits; ++digit) {
        choice.push_back(static_cast<unsigned>(rest % radix(digit)));
        rest /= radix(digit);
      }
      chosen.push_back(std::move(choice));
    }
  } else {
    // The standard fixes the numbers mt19937 returns, and plain remainders avoid the library's own
    // distributions, so the same seed and cut give the same draws on each platform. Draws may
    // repeat.
    std::mt19937 random(seed + static_cast<unsigned>(n));
    // All zeros: every pending change lost, and every unflushed file at its flushed bytes.
    chosen.emplace_back(digits, 0u);
    std::vector<unsigned> most;
    for (std::size_t digit = 0; digit < digits; ++digit) most.push_back(1);
    chosen.push_back(std::move(most));
    while (chosen.size() < limit) {
      std::vector<unsigned> choice;
      for (std::size_t digit = 0; digit < digits; ++digit)
        choice.push_back(static_cast<unsigned>(random() % radix(digit)));
      chosen.push_back(std::move(choice));
    }
  }

  std::vector<Disk> disks;
  for (const std::vector<unsigned>& choice : chosen) {
    std::set<std::size_t> lost;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (choice[i] == 0) lost.insert(pending[i]);
    }
    std::map<std::string, std::shared_ptr<Data>> names = record.start;
    // Replayed in the order they were made, so where several kept changes touch one path, the last
    // decides. Erasing a name that a lost change never added does nothing.
    for (std::size_t i = 0; i < record.changes.size(); ++i) {
      if (lost.count(i) != 0) continue;
      for (const auto& [path, data] : record.changes[i].names) {
        if (data) {
          names[path] = data;
        } else {
          names.erase(path);
        }
      }
    }
    Disk disk;
    for (const auto& [path, data] : names) {
      std::string bytes = data->written;
      for (std::size_t u = 0; u < unflushed.size(); ++u) {
        if (unflushed[u] != data.get()) continue;
        const unsigned way = choice[pending.size() + u];
        // Written by appending: what was flushed is where the data began.
        if (way == 0) bytes = data->flushed;
        // With 4 bytes flushed and 10 written this keeps the first (4 + 10) / 2 = 7: all that was
        // flushed and half of the rest.
        if (way == 2) bytes = data->written.substr(0, (data->flushed.size() + data->written.size()) / 2);
      }
      disk[path] = std::move(bytes);
    }
    disks.push_back(std::move(disk));
  }
  return disks;
}

PowerCutFileSystem::Disk PowerCutFileSystem::read_disk(const std::string& root) {
  Disk disk;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this inserts nothing and sets failbit on bytes, but str() still gives the
    // empty string wanted.
    bytes << in.rdbuf();
    disk[entry.path().lexically_relative(root).generic_string()] = bytes.str();
  }
  return disk;
}

void PowerCutFileSystem::restore(const std::string& root, const Disk& disk) {
  // Listed first and removed afterwards, so that the tree does not change under the iterator.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  for (const auto& file : files) std::filesystem::remove(file);
  for (const auto& [path, bytes] : disk) {
    // The stream makes no folders: the one a path names must still be there, as the removal above
    // leaves it, or the check below throws.
    std::ofstream out(std::filesystem::path(root) / path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot restore " + path);
  }
}

}  // namespace hgbell::testing
