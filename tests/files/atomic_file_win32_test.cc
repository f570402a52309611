#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/run_error.h"
#include "files/atomic_file.h"
#include "support/faulty_file_system.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::write_through;

std::size_t names_in(const std::filesystem::path& directory) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

/// The bulletin open as a BBS shows it: for reading, sharing reading only,
/// so it can be neither replaced nor deleted while it stays open.
HANDLE hold_for_display(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(AtomicFileWin32, ABulletinHeldOpenIsReplacedOnceItIsLetGo) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "old\r\n");
  HANDLE held = hold_for_display(L"b.bbs");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread display([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::CloseHandle(held);
  });
  write_through(system_file_system(), "b.bbs", "new\nbytes\r\n");
  display.join();
  EXPECT_EQ(dir.read_file("b.bbs"), "new\nbytes\r\n") << "written as bytes: no LF became CR LF";
  EXPECT_EQ(names_in("."), 1u);
}

TEST(AtomicFileWin32, ABulletinThatStaysHeldIsKeptAndTheRunFails) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "old\r\n");
  HANDLE held = hold_for_display(L"b.bbs");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  try {
    write_through(system_file_system(), "b.bbs", "new\r\n");
    ADD_FAILURE() << "replaced a bulletin that was held open";
  } catch (const RunError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with(std::string("cannot replace b.bbs") + std::string(": ")))
        << error.what();
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  ::CloseHandle(held);
  EXPECT_GE(waited, std::chrono::seconds(1)) << "given up at once";
  EXPECT_LE(waited, std::chrono::seconds(20)) << "no bound on the wait";
  EXPECT_EQ(dir.read_file("b.bbs"), "old\r\n");
  EXPECT_EQ(names_in("."), 1u) << "a temporary file was left";
}

void mark_read_only(const wchar_t* name) {
  ASSERT_TRUE(::SetFileAttributesW(name, ::GetFileAttributesW(name) | FILE_ATTRIBUTE_READONLY));
}

/// The attribute taken away again, so that the test's folder can go.
void mark_writable(const wchar_t* name) {
  ::SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
}

bool read_only(const wchar_t* name) {
  const DWORD attributes = ::GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

/// commit_keeping_earlier's failure, as the pair's MONO bulletin meets it.
RunError failure_keeping_earlier(const std::string& path) {
  return testing::run_error_of([&] {
    AtomicFile file(system_file_system(), path);
    file.out().write("new\r\n");
    file.commit_keeping_earlier();
  });
}

// The failure reported is the replacement's, and the earlier file kept for
// the undo is gone with it while the BBS still holds the bulletin: a copy,
// not a second name of the held file, which could not be removed then.
TEST(AtomicFileWin32, ABulletinHeldOpenIsTheErrorAndLeavesNothingBeside) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "old\r\n");
  HANDLE held = hold_for_display(L"b.bbs");
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunError error = failure_keeping_earlier("b.bbs");
  const std::size_t names = names_in(".");
  ::CloseHandle(held);
  EXPECT_TRUE(std::string(error.what()).starts_with(std::string("cannot replace b.bbs") + std::string(": ")))
      << error.what();
  EXPECT_EQ(dir.read_file("b.bbs"), "old\r\n");
  EXPECT_EQ(names, 1u) << "a name was left beside the held bulletin";
}

// Kept as a copy, the earlier file comes back byte for byte when the undo
// puts it back, and once dropped nothing is left of it.
TEST(AtomicFileWin32, TheEarlierFileKeptAsACopyIsPutBackOrDropped) {
  for (const bool undo : {true, false}) {
    testing::TempDir dir;
    dir.write_file("b.bbs", "old\r\n");
    ASSERT_EQ(system_file_system().keep_earlier("b.bbs", ".b.bbs.hgbell-7"), FileSystem::Kept::kKept);
    EXPECT_FALSE(same_file(system_file_system(), "b.bbs", ".b.bbs.hgbell-7")) << "a second name, not a copy";
    EXPECT_EQ(dir.read_file(".b.bbs.hgbell-7"), "old\r\n");
    ASSERT_TRUE(system_file_system().remove(".b.bbs.hgbell-7"));
    {
      AtomicFile file(system_file_system(), "b.bbs");
      file.out().write("new\r\n");
      file.commit_keeping_earlier();
      if (undo) {
        file.put_back_earlier();
      } else {
        EXPECT_FALSE(file.drop_earlier().has_value());
      }
    }
    EXPECT_EQ(dir.read_file("b.bbs"), undo ? "old\r\n" : "new\r\n");
    EXPECT_EQ(names_in("."), 1u);
  }
}

// Windows does not replace a read-only file (wine would): the run says so,
// the bulletin and its attribute stay, and no second name is left of it.
TEST(AtomicFileWin32, AReadOnlyBulletinIsNotReplaced) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "old\r\n");
  mark_read_only(L"b.bbs");
  EXPECT_STREQ(failure_keeping_earlier("b.bbs").what(), "cannot replace b.bbs: Permission denied");
  EXPECT_EQ(dir.read_file("b.bbs"), "old\r\n");
  EXPECT_TRUE(read_only(L"b.bbs"));
  EXPECT_EQ(names_in("."), 1u);
  mark_writable(L"b.bbs");
}

// A leftover of the program's own form that is read-only (its earlier
// bulletin's second name, as an earlier version left it) is removed all
// the same; one that is still a second name of a read-only bulletin is
// not, as the bulletin would lose its attribute with it.
TEST(AtomicFileWin32, ReadOnlyLeftoversAreRemovedButNoBulletinLosesItsAttribute) {
  testing::TempDir dir;
  dir.write_file("b.bbs", "new\r\n");
  dir.write_file(".b.bbs.hgbell-800338", "earlier\r\n");
  mark_read_only(L".b.bbs.hgbell-800338");
  dir.write_file("c.bbs", "kept\r\n");
  mark_read_only(L"c.bbs");
  ASSERT_TRUE(::CreateHardLinkW(L".c.bbs.hgbell-12", L"c.bbs", nullptr));
  AtomicFile::remove_leftovers(system_file_system(), "b.bbs");
  AtomicFile::remove_leftovers(system_file_system(), "c.bbs");
  EXPECT_FALSE(dir.exists(".b.bbs.hgbell-800338"));
  EXPECT_EQ(dir.read_file("b.bbs"), "new\r\n");
  EXPECT_TRUE(read_only(L"c.bbs"));
  EXPECT_TRUE(dir.exists(".c.bbs.hgbell-12"));
  mark_writable(L"c.bbs");
}

TEST(AtomicFileWin32, DevicesAreNoBulletins) {
  testing::TempDir dir;
  for (const char* device : {"NUL", "nul", "C:\\NUL", "CON.BBS", "com2"}) {
    const RunError error = testing::run_error_of([&] { AtomicFile file(system_file_system(), device); });
    EXPECT_EQ(error.what(), std::string("cannot create ") + device + ": a device, not a file");
  }
  EXPECT_EQ(names_in("."), 0u);
}

// Past MAX_PATH (260 characters) only the \\?\ form reaches a file; the
// configured path stays an ordinary relative one with both separators.
TEST(AtomicFileWin32, PathsPastMaxPathAreReplacedToo) {
  testing::TempDir dir;
  std::string relative;
  for (int level = 0; level < 6; ++level) relative += std::string(50, static_cast<char>('a' + level)) + "\\";
  relative += "BULLETIN.BBS";
  ASSERT_GT(relative.size(), 300u);
  const std::wstring full = L"\\\\?\\" + std::filesystem::absolute(relative).parent_path().wstring();
  std::filesystem::create_directories(full);
  write_through(system_file_system(), relative, "first\r\n");
  std::string forward = relative;
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  write_through(system_file_system(), forward, "second\r\n");
  // Counted through the program's own listing: the 32-bit C++ library
  // cannot list a \\?\ path.
  const std::optional<std::vector<std::string>> names =
      system_file_system().list_folder(relative.substr(0, relative.rfind('\\')));
  ASSERT_TRUE(names);
  EXPECT_EQ(names->size(), 1u);
  const std::optional<FileInfo> info = system_file_system().look_at(relative);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->kind, FileInfo::Kind::kRegular);
  EXPECT_EQ(info->size, 8);
}

}  // namespace
}  // namespace hgbell
