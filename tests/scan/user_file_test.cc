#include "scan/user_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/bus_error_guard.h"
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

/// Records every file opened and every read, and runs a hook after the
/// first read.
class WatchingFileSystem : public FileSystem {
 public:
  File open_to_read(const std::string& path, const std::string& label, Links links) override {
    opened.push_back(path);
    return FileSystem::open_to_read(path, label, links);
  }
  File create_new(const std::string& path, const std::string& label, Taken taken) override {
    created.push_back(path);
    return FileSystem::create_new(path, label, taken);
  }
  std::size_t read_at(File& file, void* buffer, std::size_t size, std::int64_t offset) override {
    ++reads;
    const std::size_t n = FileSystem::read_at(file, buffer, size, offset);
    if (after_first_read) std::exchange(after_first_read, nullptr)();
    return n;
  }

  std::vector<std::string> opened, created;
  int reads = 0;
  std::function<void()> after_first_read;
};

/// The numbers of all records the file hands out, checking each record's
/// bytes.
std::vector<int> read_all(UserFile& file) {
  std::vector<int> numbers;
  while (const RecordSpan span = file.next_span()) {
    for (std::size_t i = 0; i < span.count; ++i) {
      const int n = static_cast<int>(span.first_number) + static_cast<int>(i);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(span.bytes + i * 256), 256), numbered_record(n))
          << "record " << n;
      numbers.push_back(n);
    }
  }
  return numbers;
}

TEST(UserFile, OnlyWholeRecordsAreCountedAndRead) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes");
    TempDir dir;
    std::string bytes = numbered_records(c.records + 1);
    bytes.resize(c.length);
    dir.write_file("USERS.DAT", bytes);
    WatchingFileSystem files;
    UserFile file(files, "USERS.DAT");
    EXPECT_EQ(file.record_count(), c.records);
    std::vector<int> numbers = read_all(file);
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(c.records));
    for (int i = 0; i < c.records; ++i) ASSERT_EQ(numbers[i], i + 1);
  }
}

TEST(UserFile, ReadsInLargeBlocksAndOpensOnlyForReading) {
  TempDir dir;
  const std::string bytes = numbered_records(20000);
  dir.write_file("USERS.DAT", bytes);
  WatchingFileSystem files;
  {
    UserFile file(files, "USERS.DAT");
    EXPECT_EQ(read_all(file).size(), 20000u);
  }
  EXPECT_LE(files.reads, 40);  // blocks of 128 KiB (512 records)
  EXPECT_EQ(files.opened, std::vector<std::string>{"USERS.DAT"});
  EXPECT_TRUE(files.created.empty());
  EXPECT_EQ(dir.read_file("USERS.DAT"), bytes);
}

TEST(UserFile, RecordsAppendedAfterTheCountAreNotRead) {
  TempDir dir;
  dir.write_file("USERS.DAT", numbered_records(5000));
  WatchingFileSystem files;
  files.after_first_read = [&] {
    // The host adds users while the scan is in its first block.
    dir.write_file("USERS.DAT", numbered_records(6000));
  };
  UserFile file(files, "USERS.DAT");
  EXPECT_EQ(read_all(file).size(), 5000u);
}

TEST(UserFile, RecordsGoneWhenTheFileShrinksAreNotRead) {
  // The host cuts the file while the scan is in its first block.
  struct Case {
    std::int64_t length;
    std::size_t records;
  } cases[] = {
      {4100 * 256 + 100, 4100},  // in the middle of record 4101
      {4096 * 256, 4096},        // on a page boundary
      {3000 * 256 + 200, 3000},
      {0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cut to " + std::to_string(c.length) + " bytes");
    TempDir dir;
    dir.write_file("USERS.DAT", numbered_records(5000));
    // The first block of 512 records is in memory before the cut.
    WatchingFileSystem files;
    files.after_first_read = [&] { std::filesystem::resize_file("USERS.DAT", static_cast<std::uintmax_t>(c.length)); };
    UserFile file(files, "USERS.DAT");
    EXPECT_EQ(file.record_count(), 5000);
    std::vector<int> numbers = read_all(file);
    const std::size_t expected = std::max<std::size_t>(c.records, 512);
    ASSERT_EQ(numbers.size(), expected);
    EXPECT_EQ(numbers.back(), static_cast<int>(expected));
    EXPECT_FALSE(file.next_span());
  }
}

TEST(UserFile, IsOpenedReadOnlyAndAMissingOneIsNotCreated) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("MWORK"));
  WatchingFileSystem files;
  try {
    UserFile file(files, "MWORK/USERS.DAT");
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_STREQ(error.what(), "cannot open MWORK/USERS.DAT: No such file or directory");
  }
  EXPECT_FALSE(dir.exists("MWORK/USERS.DAT"));
  dir.write_file("MWORK/USERS.DAT", std::string(256, '\0'));
  UserFile file(files, "MWORK/USERS.DAT");
  EXPECT_EQ(file.record_count(), 1);
  EXPECT_TRUE(files.created.empty());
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
    try {
      UserFile file(system_file_system(), c.path);
      ADD_FAILURE() << "no error for \"" << c.path << '"';
    } catch (const RunError& error) {
      EXPECT_EQ(error.what_failed(), c.what_failed) << c.path;
    }
  }
  EXPECT_FALSE(dir.exists("NODIR"));
}

}  // namespace
}  // namespace hgbell
