#include "app/gravity/report_file.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gravity {

namespace {

// The temporary file to remove when a signal ends the run, or nullptr.
std::atomic<const char*> pending_temporary{nullptr};

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void remove_temporary_and_reraise(int sig) {
  if (const char* p = pending_temporary.exchange(nullptr)) ::unlink(p);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : cleanup_signals) {
    struct sigaction sa {};
    sa.sa_handler = remove_temporary_and_reraise;
    sigemptyset(&sa.sa_mask);
    for (int other : cleanup_signals) sigaddset(&sa.sa_mask, other);
    ::sigaction(sig, &sa, nullptr);
  }
}

std::string error_text(const std::string& what, const std::filesystem::path& p, int err) {
  return what + " " + p.string() + ": " + std::strerror(err);
}

}  // namespace

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

ReportFile::ReportFile(const std::filesystem::path& report) : target_(report) {
  std::error_code ec;
  // A symbolic link at the report path keeps pointing where it did: the
  // report replaces the file it points to.
  if (std::filesystem::is_symlink(report, ec)) {
    const std::filesystem::path to = std::filesystem::weakly_canonical(report, ec);
    if (!ec) target_ = to;
  }
  if (std::filesystem::is_directory(target_, ec)) throw ReportError(report.string() + " is a folder");
  // A device, pipe or socket holds nothing to keep and cannot be renamed
  // over: the report is written to it directly.
  if (std::filesystem::exists(target_, ec) && !std::filesystem::is_regular_file(target_, ec)) {
    file_ = std::fopen(target_.c_str(), "w");
    if (file_ == nullptr) throw ReportError(error_text("cannot write", target_, errno));
    direct_ = true;
    return;
  }
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  std::string name = target_.filename().string();
  name.insert(name.begin(), '.');
  name += ".partial-XXXXXX";
  std::string pattern = (folder / name).string();
  install_handlers();
  // Block the clean-up signals while the name is made and registered, so that
  // a signal can never leave an unregistered temporary file behind.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : cleanup_signals) sigaddset(&block, sig);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  const int fd = ::mkstemp(pattern.data());
  const int err = errno;
  if (fd >= 0) {
    temporary_ = pattern;
    pending_temporary.store(temporary_.c_str());
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) throw ReportError(error_text("cannot create a temporary file in", folder, err));
  // mkstemp gives 0600; a report gets what a newly created file would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int e = errno;
    ::close(fd);
    pending_temporary.store(nullptr);
    ::unlink(temporary_.c_str());
    throw ReportError(error_text("cannot write", temporary_, e));
  }
}

ReportFile::~ReportFile() {
  if (committed_) return;
  if (file_ != nullptr) std::fclose(file_);
  if (direct_) return;
  pending_temporary.store(nullptr);
  ::unlink(temporary_.c_str());
}

void ReportFile::commit() {
  int err = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) err = errno != 0 ? errno : EIO;
  if (err == 0 && !direct_ && ::fsync(::fileno(file_)) != 0) err = errno;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (err == 0 && closed != 0) err = errno;
  if (err != 0) throw ReportError(error_text("cannot write", target_, err));
  if (direct_) {
    committed_ = true;
    return;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw ReportError(error_text("cannot put the report in place at", target_, errno));
  committed_ = true;
  pending_temporary.store(nullptr);
  // Make the rename itself durable.
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace gravity
