#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/run_error.h"
#include "scan/user_file.h"
#include "support/run_error_of.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

// The host keeps USERS.DAT open for reading and writing while a run reads
// it, and lets others read and write it too, as a DOS share would.
TEST(UserFileWin32, IsReadWhileTheHostHoldsItOpen) {
  testing::TempDir dir;
  std::string records;
  for (char c : {'a', 'b', 'c'}) records += std::string(256, c);
  dir.write_file("USERS.DAT", records);
  HANDLE host = ::CreateFileW(L"USERS.DAT", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(host, INVALID_HANDLE_VALUE);
  {
    UserFile file(system_file_system(), "USERS.DAT");
    std::size_t read = 0;
    while (const RecordBlock block = file.next_block()) read += block.count;
    EXPECT_EQ(read, 3u);
  }
  ::CloseHandle(host);
}

TEST(UserFileWin32, DevicesAreRefused) {
  testing::TempDir dir;
  for (const char* device : {"NUL", "nul"}) {
    const RunError error = testing::run_error_of([&] { UserFile file(system_file_system(), device); });
    EXPECT_EQ(error.what_failed(), std::string("cannot open ") + device);
  }
}

}  // namespace
}  // namespace hgbell
