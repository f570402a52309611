#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/bus_error_guard.h"
#include "support/temp_dir.h"

namespace hgbell {
namespace {

using testing::TempDir;

constexpr std::size_t kPage = 4096;

/// Four pages of a file, mapped; the file is then cut to `length` bytes.
class CutMapping {
 public:
  explicit CutMapping(off_t length) {
    dir_.write_file("FILE", std::string(4 * kPage, 'x'));
    fd_ = ::open("FILE", O_RDONLY);
    void* address = ::mmap(nullptr, 4 * kPage, PROT_READ, MAP_SHARED, fd_, 0);
    EXPECT_NE(address, MAP_FAILED);
    bytes_ = static_cast<const unsigned char*>(address);
    EXPECT_EQ(::truncate("FILE", length), 0);
  }
  ~CutMapping() {
    ::munmap(const_cast<unsigned char*>(bytes_), 4 * kPage);
    ::close(fd_);
  }
  const unsigned char* bytes() const { return bytes_; }

 private:
  TempDir dir_;
  int fd_ = -1;
  const unsigned char* bytes_ = nullptr;
};

/// Reads every byte of [from, from + length), adding them up.
unsigned sum(const unsigned char* from, std::size_t length) {
  unsigned total = 0;
  for (std::size_t i = 0; i < length; ++i) total += static_cast<const volatile unsigned char*>(from)[i];
  return total;
}

TEST(BusErrorGuard, AFaultInTheGuardedRangeEndsOnlyThatRead) {
  // Cut to a page and a half: the second page shows zeros past the new
  // end, the third and fourth fault.
  CutMapping mapping(kPage + kPage / 2);
  BusErrorGuard guard;
  unsigned total = 0;
  EXPECT_TRUE(guard.read(mapping.bytes(), 2 * kPage, [&] { total = sum(mapping.bytes(), 2 * kPage); }));
  EXPECT_EQ(total, (kPage + kPage / 2) * 'x');
  EXPECT_FALSE(guard.read(mapping.bytes(), 4 * kPage, [&] { total = sum(mapping.bytes(), 4 * kPage); }));
  EXPECT_EQ(guard.fault_address(), mapping.bytes() + 2 * kPage);
  // Again, from the other end: the guard stays in place for further reads.
  EXPECT_FALSE(guard.read(mapping.bytes() + 3 * kPage, kPage, [&] { total = sum(mapping.bytes() + 3 * kPage, 1); }));
  EXPECT_EQ(guard.fault_address(), mapping.bytes() + 3 * kPage);
  EXPECT_TRUE(guard.read(mapping.bytes(), 1, [&] { total = sum(mapping.bytes(), 1); }));
  EXPECT_EQ(total, unsigned{'x'});
}

TEST(BusErrorGuard, PutsBackTheEarlierDisposition) {
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &before), 0);
  {
    BusErrorGuard guard;
    struct sigaction during {};
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &during), 0);
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
  }
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGBUS, nullptr, &after), 0);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
}

// Under the sanitizers, their own SIGBUS handler reports the fault and ends
// the process with a status instead.
bool ended_by_the_fault(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

TEST(BusErrorGuardDeathTest, AFaultOutsideTheGuardedRangeStillEndsTheProcess) {
  if (std::getenv("HGBELL_TEST_EMULATOR") != nullptr) {
    GTEST_SKIP() << "the test program cannot run itself again under " << std::getenv("HGBELL_TEST_EMULATOR");
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CutMapping mapping(kPage);
        BusErrorGuard guard;
        // Guarding the first page only; the fault is in the third.
        guard.read(mapping.bytes(), kPage, [&] { sum(mapping.bytes() + 2 * kPage, 1); });
        std::_Exit(0);
      },
      ended_by_the_fault, "");
  EXPECT_EXIT(
      {
        CutMapping mapping(kPage);
        BusErrorGuard guard;
        sum(mapping.bytes() + 2 * kPage, 1);  // no read() armed at all
        std::_Exit(0);
      },
      ended_by_the_fault, "");
}

}  // namespace
}  // namespace hgbell
