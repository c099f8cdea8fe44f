#pragma once
// The report written atomically: to a temporary file in the report's folder,
// renamed over the report path only when the run has gone through. Until then
// whatever was at the report path stays untouched. A run ended by a signal
// whose default action ends the process removes its temporary file first
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT and the
// real-time signals), except the signals it finds ignored, which stay ignored.
// SIGXFSZ is ignored, so that a write past the file-size limit fails and is
// reported. The faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and
// SIGKILL leave the temporary file.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace gravity {

/// A report that could not be created or put in place; what() names the path.
struct ReportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Whether a and b name the same existing file (same device and inode, through
/// symbolic and hard links); false when either does not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

class ReportFile {
 public:
  /// Creates the temporary file "<folder>/.<name>.partial-XXXXXX" beside the
  /// report path (beside the file a symbolic link at that path points to);
  /// <name> is cut short when the whole would pass the folder's limit on a
  /// name's length (255 bytes). It gets the permission bits of the file it
  /// will replace (and its owner and group where the user may give them), or
  /// those a new file gets (0666 less the umask). A report path that names a
  /// device, pipe or socket is written directly, with no temporary file.
  /// Installs the signal handlers (once). Throws ReportError on failure: a
  /// folder at the report path, an existing report the user may not write, a
  /// temporary file that cannot be created.
  explicit ReportFile(const std::filesystem::path& report);
  /// Removes the temporary file unless the report was committed.
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  /// The temporary file's stream, for writing the report.
  std::FILE* stream() const { return file_; }
  /// The temporary file's path.
  const std::filesystem::path& temporary() const { return temporary_; }

  /// Flushes, syncs and closes the temporary file, then renames it over the
  /// report path. Throws ReportError (the temporary file removed) when a write
  /// failed or any of these steps fails.
  void commit();

 private:
  std::filesystem::path target_, temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
  bool direct_ = false;  // written straight to a device, pipe or socket
};

}  // namespace gravity
