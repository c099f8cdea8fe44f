#pragma once
// The process's standard descriptors at start-up: descriptors 0, 1 and 2 that
// a parent left closed are taken by /dev/null, so that no file the program
// opens later gets one of their numbers (a data file read as standard input, a
// report receiving the console's lines).

#include <stdexcept>

namespace syzygy {

/// Thrown by reserve_standard_descriptors when /dev/null cannot be opened on a
/// closed standard descriptor; what() names the descriptor and the reason.
struct ProcessError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// What writes to a standard output or standard error found closed do.
enum class ClosedOutput {
  /// They succeed and go nowhere (/dev/null opened for writing): for a program
  /// whose console output is a by-product of the files it writes.
  discard,
  /// They fail with EBADF as they would on the closed descriptor (/dev/null
  /// opened for reading only): for a program whose output is standard output,
  /// so that its write checks still report the loss.
  fail,
};

/// Which of the standard descriptors were closed when the process started.
struct ClosedDescriptors {
  bool input = false;   // descriptor 0
  bool output = false;  // descriptor 1
  bool error = false;   // descriptor 2
};

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed: standard
/// input reads as empty; standard output and standard error behave as
/// `closed_output` says. Open descriptors are left as they are. Call it first in
/// main, before any file is opened and before any thread starts (it changes the
/// process's descriptor table). Returns which descriptors were closed; throws
/// ProcessError when /dev/null cannot be opened on one of them.
ClosedDescriptors reserve_standard_descriptors(ClosedOutput closed_output);

}  // namespace syzygy
