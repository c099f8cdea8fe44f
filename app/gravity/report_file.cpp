#include "app/gravity/report_file.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gravity {

namespace {

// The temporary file to remove when a signal ends the run, nullptr when there
// is none, or removing while a signal handler removes it.
const char removing[] = "";
std::atomic<const char*> pending_temporary{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// Signals whose default action ends the process and which can be caught, apart
// from the faults a program raises on itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGSYS), which stay with the debugger and the sanitizers. The
// real-time signals are added at run time. SIGXFSZ is ignored instead, so that
// a write past the file-size limit fails and is reported.
constexpr int fixed_cleanup_signals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGABRT, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

sigset_t cleanup_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : fixed_cleanup_signals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

// Takes the temporary file's name out of pending_temporary, waiting while a
// signal handler on another thread removes it. Returns the name, or nullptr.
const char* take_pending() {
  const char* p = pending_temporary.load();
  for (;;) {
    if (p == removing) {
      p = pending_temporary.load();
      continue;
    }
    if (pending_temporary.compare_exchange_weak(p, nullptr)) return p;
  }
}

extern "C" void remove_temporary_and_reraise(int sig) {
  const int saved_errno = errno;
  // Claim the name, or wait for the handler on another thread that claimed it
  // to finish removing the file before this one ends the process.
  const char* p = pending_temporary.load();
  while (p != removing && !pending_temporary.compare_exchange_weak(p, removing)) {
  }
  if (p == removing) {
    while (pending_temporary.load() == removing) {
    }
  } else {
    if (p != nullptr) ::unlink(p);
    pending_temporary.store(nullptr);
  }
  // End the process by the same signal, delivered when the handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
  errno = saved_errno;
}

// Installs the clean-up handler for every signal of cleanup_set() that is not
// ignored (an ignored signal, as under nohup or for a background job, stays
// ignored), and ignores SIGXFSZ. Once per process.
void install_handlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  const sigset_t set = cleanup_set();
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&set, sig) != 1) continue;
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = remove_temporary_and_reraise;
    sa.sa_mask = set;
    ::sigaction(sig, &sa, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string error_text(const std::string& what, const std::filesystem::path& p, int err) {
  return what + " " + p.string() + ": " + std::strerror(err);
}

std::string octal_mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The temporary file's name pattern for a report named `name` in `folder`:
// ".<name>.partial-XXXXXX", the name cut (at a character boundary of UTF-8)
// so that the whole stays within the folder's limit on a name's length.
std::string temporary_name(const std::filesystem::path& folder, const std::string& name) {
  const std::string suffix = ".partial-XXXXXX";
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0 || limit > NAME_MAX) limit = NAME_MAX;
  std::string kept = name;
  const std::size_t room = static_cast<std::size_t>(limit) - 1 - suffix.size();
  if (kept.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  return "." + kept + suffix;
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
  install_handlers();
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) throw ReportError(report.string() + " is a folder");
  // A device, pipe or socket holds nothing to keep and cannot be renamed
  // over: the report is written to it directly.
  if (exists && !S_ISREG(old.st_mode)) {
    file_ = std::fopen(target_.c_str(), "w");
    if (file_ == nullptr) throw ReportError(error_text("cannot write", target_, errno));
    direct_ = true;
    return;
  }
  // An existing report is replaced only by a user who may write it.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    const int err = errno;
    if (err == EACCES)
      throw ReportError("cannot replace " + target_.string() + ": it is not writable (mode " +
                        octal_mode(old.st_mode) + ")");
    throw ReportError(error_text("cannot replace", target_, err));
  }
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  std::string pattern = (folder / temporary_name(folder, target_.filename().string())).string();
  // Block the clean-up signals while the name is made and registered, so that
  // a signal can never leave an unregistered temporary file behind.
  const sigset_t block = cleanup_set();
  sigset_t saved;
  ::pthread_sigmask(SIG_BLOCK, &block, &saved);
  const int fd = ::mkstemp(pattern.data());
  const int err = errno;
  if (fd >= 0) {
    temporary_ = pattern;
    pending_temporary.store(temporary_.c_str());
  }
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (fd < 0) throw ReportError(error_text("cannot create a temporary file in", folder, err));
  // mkstemp gives 0600. A replaced report keeps its permissions, and its owner
  // and group where the user may give them (a group that cannot be kept gets
  // no permission); a new report gets what a newly created file would.
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      mode &= ~static_cast<mode_t>(0070);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int e = errno;
    ::close(fd);
    take_pending();
    ::unlink(temporary_.c_str());
    throw ReportError(error_text("cannot write", temporary_, e));
  }
}

ReportFile::~ReportFile() {
  if (committed_) return;
  if (file_ != nullptr) std::fclose(file_);
  if (direct_) return;
  take_pending();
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
  take_pending();
  // Make the rename itself durable.
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace gravity
