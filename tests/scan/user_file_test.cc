/*
 * Writes files of numbered 256-byte records into a temporary folder, reads them back through
 * UserFile and checks which records come out. The numbering lets read_all prove both the content
 * and the order of the blocks. Where a test has to see how a file is opened, or change it in the
 * middle of a read, WatchingFileSystem stands between UserFile and the disk. Files are written
 * through TempDir but opened by relative name, so the TempDir has to exist before the UserFile is
 * made.
 */
#include "scan/user_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "support/faulty_file_system.h"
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
  // Pads with dots to eight bytes, so the replace below keeps the record at 256. Records 1 and 257
  // share the fill byte 0x01 and differ only here: "1......." against "257.....".
  digits.resize(8, '.');
  record.replace(0, 8, digits);
  return record;
}

std::string numbered_records(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += numbered_record(n);
  return bytes;
}

/// Records how each file is opened and every write, and runs a hook after
/// the first read.
class WatchingFileSystem : public testing::FaultyFileSystem {
 public:
  struct Open {
    std::string path;
    bool to_read;
  };

  // Both hooks capture this, so they hold only while the object stays where it was built.
  WatchingFileSystem() {
    after_read = [this](const std::string&) {
      // The exchange empties the member before the call, so later reads find no hook and the file
      // is changed just once.
      if (after_first_read) std::exchange(after_first_read, nullptr)();
    };
    before_write = [this] { ++writes; };
  }
  std::unique_ptr<InputFile> open_to_read(const std::string& path, const std::string& label, Links links) override {
    // Noted before the base class is called, so an open that throws is in the list too.
    opens.push_back({path, true});
    return FaultyFileSystem::open_to_read(path, label, links);
  }
  std::unique_ptr<NewFile> create_new(const std::string& path, const std::string& label, Taken taken,
                                      const FileInfo* replacing) override {
    opens.push_back({path, false});
    return FaultyFileSystem::create_new(path, label, taken, replacing);
  }

  std::vector<Open> opens;
  int writes = 0;
  std::function<void()> after_first_read;
};

/// The numbers of all records the file hands out, checking each record's
/// bytes and that the blocks come in order.
std::vector<int> read_all(UserFile& file) {
  std::vector<int> numbers;
  while (const RecordBlock block = file.next_block()) {
    // Record numbers start at 1 and run on across blocks: after a first block of 1024 records the
    // next must begin at 1025.
    EXPECT_EQ(block.first_number, static_cast<std::int64_t>(numbers.size()) + 1);
    for (std::size_t i = 0; i < block.count; ++i) {
      const int n = static_cast<int>(block.first_number) + static_cast<int>(i);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.bytes + i * 256), 256), numbered_record(n))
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
               {4096 + 256, 17},
               {256 * 512, 512},
               {256 * 513 + 9, 513},
               {256 * 1023 + 255, 1023},  // a block less one record
               {256 * 1024, 1024},        // one block exactly
               {256 * 1025 + 1, 1025},    // one record into the second
               {256 * 1500 + 255, 1500},
               {256 * 2048, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes");
    TempDir dir;
    // One record more than expected is built and then cut, so the tail is the start of a real
    // record. For 1000 bytes, four records (1024 bytes) are cut to three whole ones and 232 bytes
    // left over.
    std::string bytes = numbered_records(c.records + 1);
    bytes.resize(c.length);
    dir.write_file("USERS.DAT", bytes);
    UserFile file(system_file_system(), "USERS.DAT");
    const std::vector<int> numbers = read_all(file);
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(c.records));
    // Asking again after the end must still give an empty block.
    EXPECT_FALSE(file.next_block());
  }
}

TEST(UserFile, IsOpenedOnlyForReadingAndLeftAsItWas) {
  TempDir dir;
  const std::string bytes = numbered_records(2000);
  dir.write_file("USERS.DAT", bytes);
  WatchingFileSystem files;
  {
    UserFile file(files, "USERS.DAT");
    EXPECT_EQ(read_all(file).size(), 2000u);
  }
  // The file object is gone by now, so a write made while closing would be counted as well.
  EXPECT_EQ(files.writes, 0);
  ASSERT_EQ(files.opens.size(), 1u);
  EXPECT_TRUE(files.opens[0].to_read);
  EXPECT_EQ(dir.read_file("USERS.DAT"), bytes);
}

TEST(UserFile, RecordsAppendedAfterTheCountAreNotRead) {
  TempDir dir;
  dir.write_file("USERS.DAT", numbered_records(5000));
  WatchingFileSystem files;
  // The host adds users while the scan is in its first block.
  files.after_first_read = [&] { dir.write_file("USERS.DAT", numbered_records(6000)); };
  UserFile file(files, "USERS.DAT");
  // The rewritten file begins with the same 5000 records, so read_all's content checks still hold
  // after the change.
  EXPECT_EQ(read_all(file).size(), 5000u);
}

TEST(UserFile, AFileThatShrinksEndsAtItsLastWholeRecord) {
  // The host cuts the file once the first block is read.
  constexpr std::size_t kFirst = UserFile::kBlockRecords;
  // The records field is what read_all hands out in total. A cut to 3000 records gives two full
  // blocks (2048) and then 952. A cut to 300 or to 0 still gives the whole first block, since that
  // was read before the cut.
  struct Case {
    std::int64_t length;
    std::size_t records;
  } cases[] = {
      {4100 * 256 + 100, 4100},        // in the middle of record 4101
      {2 * kFirst * 256, 2 * kFirst},  // on a block's boundary
      {3000 * 256 + 200, 3000},
      {300 * 256, kFirst},  // below what was read already
      {0, kFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cut to " + std::to_string(c.length) + " bytes");
    TempDir dir;
    dir.write_file("USERS.DAT", numbered_records(5000));
    WatchingFileSystem files;
    files.after_first_read = [&] { std::filesystem::resize_file("USERS.DAT", static_cast<std::uintmax_t>(c.length)); };
    UserFile file(files, "USERS.DAT");
    const std::vector<int> numbers = read_all(file);
    ASSERT_EQ(numbers.size(), c.records);
    EXPECT_FALSE(file.next_block());
  }
}

TEST(UserFile, IsOpenedReadOnlyAndAMissingOneIsNotCreated) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("MWORK"));
  WatchingFileSystem files;
  EXPECT_STREQ(testing::run_error_of([&] { UserFile file(files, "MWORK/USERS.DAT"); }).what(),
               "cannot open MWORK/USERS.DAT: No such file or directory");
  EXPECT_FALSE(dir.exists("MWORK/USERS.DAT"));
  // This record is all NULs, not a numbered one, so only the block's count is checked and read_all
  // is not used.
  dir.write_file("MWORK/USERS.DAT", std::string(256, '\0'));
  UserFile file(files, "MWORK/USERS.DAT");
  EXPECT_EQ(file.next_block().count, 1u);
  // The list holds the failed open and the later successful one.
  for (const WatchingFileSystem::Open& open : files.opens) EXPECT_TRUE(open.to_read) << open.path;
}

TEST(UserFile, PathsThatNameNoUsableFileAreErrors) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("ADIR"));
  struct Case {
    const char* path;
    // Only the start of the message is compared, as the reason after the colon is left open. An
    // empty path has no name to show, so its message says "the user file" instead.
    const char* what_failed;
  } cases[] = {
      {"", "cannot open the user file"},
      {"NODIR/USERS.DAT", "cannot open NODIR/USERS.DAT"},
      {"ADIR", "cannot open ADIR"},
  };
  for (const Case& c : cases) {
    const RunError error = testing::run_error_of([&] { UserFile file(system_file_system(), c.path); });
    EXPECT_TRUE(std::string(error.what()).starts_with(std::string(c.what_failed) + ": ")) << error.what();
  }
  // The failed open must not have made the parent folder either.
  EXPECT_FALSE(dir.exists("NODIR"));
}

}  // namespace
}  // namespace hgbell
