/*
 * Checks two wrapped Windows calls, the final path name and the reparse tag, on one open plain
 * file. The test makes both calls, saves their results and error codes, closes the handle, and
 * only then compares them with what kXpWays leads it to expect.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/temp_dir.h"
#include "windows/windows_newer_calls.h"

namespace hgbell::windows {
namespace {

// The build that forces the XP ways (make test-windows-xp) must take them
// under a Windows that has every newer call; any other build, the newer calls.
#ifdef HGBELL_FORCE_XP_WAYS
constexpr bool kXpWays = true;
#else
constexpr bool kXpWays = false;
#endif

TEST(WindowsNewerCalls, AnOpenFileHasItsFinalNameAndReparseTagOrNeitherOnXp) {
  testing::TempDir dir;
  dir.write_file("USERS.DAT", "x");
  const HANDLE file = ::CreateFileW(L"USERS.DAT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  wchar_t path[MAX_PATH];
  const DWORD length = final_path_name(file, path, MAX_PATH);
  // Saved at once, because the next Windows call may overwrite the thread's last error.
  const DWORD name_error = ::GetLastError();
  // A value other than zero, so that an untouched tag differs from the 0 expected for a plain
  // file.
  DWORD tag = 0xdead;
  const bool tagged = reparse_tag(file, &tag);
  const DWORD tag_error = ::GetLastError();
  ::CloseHandle(file);

  if (kXpWays) {
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(name_error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(tagged);
    EXPECT_EQ(tag_error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(tag, 0xdeadu) << "the XP way wrote a tag";
  } else {
    ASSERT_GT(length, 0u) << "error " << name_error;
    // A length of MAX_PATH or more would mean the path did not fit, and the string below would
    // read past the buffer.
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    const std::wstring name(path, length);
    EXPECT_EQ(name.substr(name.size() - 10), L"\\USERS.DAT");
    EXPECT_TRUE(tagged) << "error " << tag_error;
    EXPECT_EQ(tag, 0u) << "a plain file has no reparse tag";
  }
}

}  // namespace
}  // namespace hgbell::windows
