#include "app/common/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using syzygy::ClosedOutput;

// Exit codes of the checking child: 0 when every check passed, else the first
// failed check.
enum Check { ok = 0, wrong_flags = 10, still_closed, reused_number, input_not_empty, output_wrong, error_wrong };

// In a child process: closes the descriptors of mask (bit n for descriptor n),
// reserves them and checks the result; exits with a Check.
[[noreturn]] void close_reserve_and_check(unsigned mask, ClosedOutput policy) {
  for (int fd = 0; fd <= 2; ++fd)
    if (mask & (1u << fd)) ::close(fd);
  const syzygy::ClosedDescriptors c = syzygy::reserve_standard_descriptors(policy);
  if (c.input != bool(mask & 1u) || c.output != bool(mask & 2u) || c.error != bool(mask & 4u)) _exit(wrong_flags);
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1) _exit(still_closed);
  // The next file opened gets a number above the standard three.
  const int next = ::open("/dev/null", O_RDONLY);
  if (next < 3) _exit(reused_number);
  ::close(next);
  char byte = 0;
  if ((mask & 1u) && ::read(0, &byte, 1) != 0) _exit(input_not_empty);
  // A reserved output swallows writes or refuses them as a closed one would.
  for (int fd : {1, 2}) {
    if (!(mask & (1u << fd))) continue;
    errno = 0;
    const ssize_t n = ::write(fd, "x", 1);
    const bool as_asked = policy == ClosedOutput::discard ? n == 1 : (n == -1 && errno == EBADF);
    if (!as_asked) _exit(fd == 1 ? output_wrong : error_wrong);
  }
  _exit(ok);
}

TEST(ReserveStandardDescriptors, ClosedOnesTakenByDevNull) {
  // Every set of closed descriptors, under both policies.
  for (unsigned mask = 1; mask < 8; ++mask) {
    for (ClosedOutput policy : {ClosedOutput::discard, ClosedOutput::fail}) {
      SCOPED_TRACE(testing::Message() << "closed mask " << mask << ", fail " << (policy == ClosedOutput::fail));
      EXPECT_EXIT(close_reserve_and_check(mask, policy), testing::ExitedWithCode(ok), "");
    }
  }
}

TEST(ReserveStandardDescriptors, OpenOnesLeftAlone) {
  struct stat before[3], after[3];
  for (int fd = 0; fd <= 2; ++fd) ASSERT_EQ(::fstat(fd, &before[fd]), 0);
  const syzygy::ClosedDescriptors c = syzygy::reserve_standard_descriptors(ClosedOutput::fail);
  EXPECT_FALSE(c.input || c.output || c.error);
  for (int fd = 0; fd <= 2; ++fd) {
    ASSERT_EQ(::fstat(fd, &after[fd]), 0);
    EXPECT_EQ(before[fd].st_ino, after[fd].st_ino) << fd;
    EXPECT_EQ(before[fd].st_dev, after[fd].st_dev) << fd;
  }
}

}  // namespace
