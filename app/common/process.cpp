#include "app/common/process.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace syzygy {

namespace {

constexpr const char* descriptor_names[] = {"standard input", "standard output", "standard error"};

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// Opens /dev/null with flags on descriptor fd, which is closed.
void open_null_on(int fd, int flags) {
  int got = -1;
  do {
    got = ::open("/dev/null", flags);
  } while (got == -1 && errno == EINTR);
  if (got == -1)
    throw ProcessError(std::string(descriptor_names[fd]) + " is closed and /dev/null cannot be opened: " +
                       std::strerror(errno));
  if (got == fd) return;
  // A lower descriptor was free: move the new one to its place.
  int moved = -1;
  do {
    moved = ::dup2(got, fd);
  } while (moved == -1 && errno == EINTR);
  const int err = errno;
  ::close(got);
  if (moved == -1)
    throw ProcessError(std::string(descriptor_names[fd]) + " is closed and /dev/null cannot be put on it: " +
                       std::strerror(err));
}

}  // namespace

ClosedDescriptors reserve_standard_descriptors(ClosedOutput closed_output) {
  ClosedDescriptors closed;
  bool* const flag[] = {&closed.input, &closed.output, &closed.error};
  const int output_flags = closed_output == ClosedOutput::discard ? O_WRONLY : O_RDONLY;
  // In order 0, 1, 2: each opening then lands on the lowest closed one.
  for (int fd = 0; fd <= 2; ++fd) {
    if (!is_closed(fd)) continue;
    *flag[fd] = true;
    open_null_on(fd, fd == 0 ? O_RDONLY : output_flags);
  }
  return closed;
}

}  // namespace syzygy
