#include "scan/user_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/bus_error_guard.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

/// Record n of a test file: every byte is n's low byte, except bytes 0-7
/// which hold n in decimal, so each record read can be told apart.
std::string numbered_record(int n) {
  std::string record(256, static_cast<char>(n & 0xFF));
  std::string digits = std::to_string(n);
  digits.resize(8, '.');
  record.replace(0, 8, digits);
  return record;
}

std::string numbered_records(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += numbered_record(n);
  return bytes;
}

/// Records every open, read and mapping, and runs a hook after the first
/// read or mapping. It maps the first `maps_allowed` windows asked for and
/// fails the rest, as a file system that cannot map fails them all.
class WatchingFileSystem : public FileSystem {
 public:
  struct Open {
    std::string path;
    int flags;
  };
  explicit WatchingFileSystem(int maps_allowed = 1 << 30) : maps_allowed_(maps_allowed) {}

  int open(const std::string& path, int flags, mode_t mode) override {
    opens.push_back({path, flags});
    return FileSystem::open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    ++reads;
    return FileSystem::read(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, size_t size, std::int64_t offset) override {
    ++reads;
    ssize_t n = FileSystem::pread(fd, buffer, size, offset);
    first_access();
    return n;
  }
  const unsigned char* map(int fd, std::size_t length, std::int64_t offset) override {
    if (maps >= maps_allowed_) {
      errno = ENODEV;
      return nullptr;
    }
    ++maps;
    const unsigned char* address = FileSystem::map(fd, length, offset);
    if (address != nullptr) most_mapped = std::max(most_mapped, ++mapped_now);
    first_access();
    return address;
  }
  int unmap(const unsigned char* address, std::size_t length) override {
    --mapped_now;
    return FileSystem::unmap(address, length);
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    ++writes;
    return FileSystem::write(fd, buffer, size);
  }

  std::vector<Open> opens;
  int reads = 0;
  int writes = 0;
  int maps = 0;
  int mapped_now = 0;
  int most_mapped = 0;
  std::function<void()> after_first_access;

 private:
  void first_access() {
    if (after_first_access) std::exchange(after_first_access, nullptr)();
  }
  int maps_allowed_;
};

/// The numbers of all records the file hands out, checking each record's
/// bytes. Mapped spans are read as the scan reads them, under a guard, and
/// a file cut short under the mapping ends where UserFile::shortened says.
std::vector<int> read_all(UserFile& file, std::vector<bool>* mapped = nullptr) {
  BusErrorGuard guard;
  std::vector<int> numbers;
  std::vector<unsigned char> copy;
  while (const RecordSpan span = file.next_span()) {
    if (mapped != nullptr) mapped->push_back(span.mapped());
    copy.resize(span.count * 256);
    std::size_t count = span.count;
    if (span.mapped()) {
      while (!guard.read(span.bytes, count * 256, [&] { std::memcpy(copy.data(), span.bytes, count * 256); })) {
        count = file.shortened(static_cast<std::size_t>(guard.fault_address() - span.bytes) / 256).value();
      }
      // Past a new end, the last page shows zeros: only what the file still holds counts.
      count = file.whole_records(count);
    } else {
      std::memcpy(copy.data(), span.bytes, count * 256);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const int n = static_cast<int>(span.first_number) + static_cast<int>(i);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.data() + i * 256), 256), numbered_record(n))
          << "record " << n;
      numbers.push_back(n);
    }
  }
  return numbers;
}

/// How the tests below let the file be read: mapped in windows of the
/// default size or of one page, or read because mapping fails.
struct Access {
  const char* what;
  int maps_allowed;
  std::size_t window_bytes;
};
const Access kAccesses[] = {
    {"mapped", 1 << 30, UserFile::kWindowBytes},
    {"mapped a page at a time", 1 << 30, 4096},
    {"read", 0, UserFile::kWindowBytes},
};

TEST(UserFile, OnlyWholeRecordsAreCountedAndRead) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build maps nothing: it reads the user file";
#endif

  struct Case {
    std::size_t length;
    int records;
  } cases[] = {{0, 0},
               {255, 0},
               {256, 1},
               {511, 1},
               {512, 2},
               {1000, 3},
               {4096, 16},
               {4096 + 256, 17},
               {256 * 4096, 4096},
               {256 * 4097 + 9, 4097},
               {(2 << 20) + 256 * 3 + 1, 8195}};
  for (const Access& access : kAccesses) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(access.what) + ", " + std::to_string(c.length) + " bytes");
      TempDir dir;
      std::string bytes = numbered_records(c.records + 1);
      bytes.resize(c.length);
      dir.write_file("USERS.DAT", bytes);
      WatchingFileSystem files(access.maps_allowed);
      UserFile file(files, "USERS.DAT", access.window_bytes);
      EXPECT_EQ(file.record_count(), c.records);
      std::vector<bool> mapped;
      std::vector<int> numbers = read_all(file, &mapped);
      ASSERT_EQ(numbers.size(), static_cast<std::size_t>(c.records));
      for (int i = 0; i < c.records; ++i) ASSERT_EQ(numbers[i], i + 1);
      for (bool span_mapped : mapped) EXPECT_EQ(span_mapped, access.maps_allowed > 0);
    }
  }
}

TEST(UserFile, ReadsInLargeBlocksAndOpensOnlyForReading) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build maps nothing: it reads the user file";
#endif

  TempDir dir;
  const std::string bytes = numbered_records(20000);
  dir.write_file("USERS.DAT", bytes);
  struct Case {
    const char* what;
    int maps_allowed;
    int most_maps, most_reads;
  } cases[] = {
      {"mapped", 1 << 30, 3, 0},  // windows of 2 MiB (8192 records)
      {"read", 0, 0, 40},         // blocks of 128 KiB (512 records)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchingFileSystem files(c.maps_allowed);
    {
      UserFile file(files, "USERS.DAT");
      EXPECT_EQ(read_all(file).size(), 20000u);
    }
    EXPECT_EQ(files.maps, c.most_maps);
    EXPECT_LE(files.reads, c.most_reads);
    // One window at a time, each let go before the next and the last with the file.
    EXPECT_LE(files.most_mapped, 1);
    EXPECT_EQ(files.mapped_now, 0);
    EXPECT_EQ(files.writes, 0);
    ASSERT_EQ(files.opens.size(), 1u);
    EXPECT_EQ(files.opens[0].flags & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(files.opens[0].flags & (O_CREAT | O_TRUNC | O_APPEND), 0);
  }
  EXPECT_EQ(dir.read_file("USERS.DAT"), bytes);
}

TEST(UserFile, MappingThatFailsPartWayIsReadOnFromThere) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build maps nothing: it reads the user file";
#endif

  TempDir dir;
  dir.write_file("USERS.DAT", numbered_records(1000));
  for (int maps_allowed : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(maps_allowed) + " windows mapped");
    WatchingFileSystem files(maps_allowed);
    UserFile file(files, "USERS.DAT", 16 * 1024);  // 64 records a window
    std::vector<bool> mapped;
    std::vector<int> numbers = read_all(file, &mapped);
    ASSERT_EQ(numbers.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(numbers[i], i + 1);
    // The spans that were mapped, then blocks read for the rest.
    ASSERT_GT(mapped.size(), static_cast<std::size_t>(maps_allowed));
    for (std::size_t i = 0; i < mapped.size(); ++i) EXPECT_EQ(mapped[i], i < static_cast<std::size_t>(maps_allowed));
    EXPECT_GT(files.reads, 0);
  }
}

TEST(UserFile, WindowsHintedDenseAreReadAndMappingTakesUpAgainOnAWindowBoundary) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build maps nothing: it reads the user file";
#endif

  TempDir dir;
  dir.write_file("USERS.DAT", numbered_records(300));
  WatchingFileSystem files;
  UserFile file(files, "USERS.DAT", 16 * 1024);  // 64 records a window
  struct Step {
    bool dense_after;  // the hint given once the span is read
    int first, last;
    bool mapped;
  } steps[] = {
      {true, 1, 64, true},    {false, 65, 128, false},  // read, and only to the window's end
      {true, 129, 192, true}, {true, 193, 256, false}, {true, 257, 300, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("records from " + std::to_string(step.first));
    const RecordSpan span = file.next_span();
    ASSERT_EQ(span.first_number, step.first);
    ASSERT_EQ(span.count, static_cast<std::size_t>(step.last - step.first + 1));
    EXPECT_EQ(span.mapped(), step.mapped);
    for (std::size_t i = 0; i < span.count; ++i) {
      const int n = step.first + static_cast<int>(i);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(span.bytes + i * 256), 256), numbered_record(n));
    }
    file.prefer_reading(step.dense_after);
  }
  EXPECT_FALSE(file.next_span());
  EXPECT_EQ(files.maps, 2);
  EXPECT_EQ(files.reads, 3);
}

TEST(UserFile, RecordsAppendedAfterTheCountAreNotRead) {
  for (const Access& access : kAccesses) {
    SCOPED_TRACE(access.what);
    TempDir dir;
    dir.write_file("USERS.DAT", numbered_records(5000));
    WatchingFileSystem files(access.maps_allowed);
    files.after_first_access = [&] {
      // The host adds users while the scan is in its first block.
      dir.write_file("USERS.DAT", numbered_records(6000));
    };
    UserFile file(files, "USERS.DAT", access.window_bytes);
    EXPECT_EQ(read_all(file).size(), 5000u);
  }
}

TEST(UserFile, RecordsGoneWhenTheFileShrinksAreNotRead) {
  // The host cuts the file while the scan is in its first block or window.
  struct Case {
    std::int64_t length;
    std::size_t records;
  } cases[] = {
      {4100 * 256 + 100, 4100},  // in the middle of record 4101
      {4096 * 256, 4096},        // on a page boundary
      {3000 * 256 + 200, 3000},
      {0, 0},
  };
  for (const Access& access : kAccesses) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(access.what) + ", cut to " + std::to_string(c.length) + " bytes");
      TempDir dir;
      dir.write_file("USERS.DAT", numbered_records(5000));
      // Read, the first block of 512 records is in memory before the cut;
      // mapped, the first window is mapped but none of it read yet.
      WatchingFileSystem files(access.maps_allowed);
      files.after_first_access = [&] {
        std::filesystem::resize_file("USERS.DAT", static_cast<std::uintmax_t>(c.length));
      };
      UserFile file(files, "USERS.DAT", access.window_bytes);
      EXPECT_EQ(file.record_count(), 5000);
      std::vector<int> numbers = read_all(file);
      const std::size_t expected = std::max<std::size_t>(c.records, access.maps_allowed == 0 ? 512 : 0);
      ASSERT_EQ(numbers.size(), expected);
      if (expected > 0) {
        EXPECT_EQ(numbers.back(), static_cast<int>(expected));
      }
      EXPECT_FALSE(file.next_span());
    }
  }
}

TEST(UserFile, IsOpenedReadOnlyAndAMissingOneIsNotCreated) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("MWORK"));
  WatchingFileSystem files;
  const RunError error = testing::run_error_of([&] { UserFile file(files, "MWORK/USERS.DAT"); });
  EXPECT_STREQ(error.what(), "cannot open MWORK/USERS.DAT: No such file or directory");
  EXPECT_FALSE(dir.exists("MWORK/USERS.DAT"));
  dir.write_file("MWORK/USERS.DAT", std::string(256, '\0'));
  UserFile file(files, "MWORK/USERS.DAT");
  EXPECT_EQ(file.record_count(), 1);
  for (const WatchingFileSystem::Open& open : files.opens) {
    EXPECT_EQ(open.flags & (O_CREAT | O_TRUNC), 0);
    EXPECT_EQ(open.flags & O_ACCMODE, O_RDONLY);
  }
}

TEST(UserFile, PathsThatNameNoUsableFileAreErrors) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("ADIR"));
  struct Case {
    const char* path;
    const char* what_failed;
  } cases[] = {
      {"", "cannot open the user file"},
      {"NODIR/USERS.DAT", "cannot open NODIR/USERS.DAT"},
      {"ADIR", "cannot open ADIR"},
  };
  for (const Case& c : cases) {
    const RunError error = testing::run_error_of([&] { UserFile file(system_file_system(), c.path); });
    EXPECT_EQ(error.what_failed(), c.what_failed) << c.path;
  }
  EXPECT_FALSE(dir.exists("NODIR"));
}

}  // namespace
}  // namespace hgbell
