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

// A DOS device name is the device in every folder, in any case and with
// any extension: the user file names it, and it is never opened (COM1 may
// be the BBS's modem). Names that only look like one are files.
TEST(UserFileWin32, DeviceNamesAreRefusedAsDevices) {
  testing::TempDir dir;
  for (const char* device : {"CON", "con", "NUL", "Aux", "PRN", "COM1", "com9", "LPT1", "lpt9", "CON.DAT",
                             "nul.users.dat", "CON .DAT", "MWORK\\AUX", "C:\\BBS\\COM3.TXT", "board/LPT2"}) {
    const RunError error = testing::run_error_of([&] { UserFile file(system_file_system(), device); });
    EXPECT_EQ(error.what(), std::string("cannot open ") + device + ": a device, not a file");
  }
  for (const char* file : {"CONSOLE", "COM0", "COM10", "LPT", "XNUL", "AUX1.DAT"}) {
    dir.write_file(file, std::string(256, 'a'));
    UserFile opened(system_file_system(), file);
    EXPECT_TRUE(opened.next_block()) << file;
  }
}

}  // namespace
}  // namespace hgbell
