// End-to-end tests of what the environment does to a gravity run: closed
// standard descriptors, inherited and delivered signals, the file-size limit,
// the existing report's permissions and owner, long report names.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, emptied first.
std::string test_dir() {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(GRAVITY_TEST_DIR) + "/" + t->test_suite_name() + "." + t->name();
}

void fresh_dir() {
  fs::remove_all(test_dir());
  fs::create_directories(test_dir());
}

std::string path(const std::string& name) { return test_dir() + "/" + name; }

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string read_file(const std::string& name) {
  std::ifstream in(path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string read_path(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names in the test folder, the capture files aside.
std::vector<std::string> listing() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(test_dir())) {
    const std::string n = e.path().filename().string();
    if (n != "stdout.txt" && n != "stderr.txt") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const std::string& name) {
  struct stat st {};
  return ::stat(path(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The bundled New York example and its kept report, for a data file named
// nyse.txt in the working folder.
const std::string nyse_data = read_path(std::string(GRAVITY_SOURCE_DIR) + "/examples/nyse.txt");
const std::string nyse_report = read_path(std::string(GRAVITY_TESTDATA_DIR) + "/nyse-report.txt");
// A report of an earlier run: gravity replaces only a file that begins as its reports do.
const std::string old_report = "File : old.txt\nan old report\n";

const std::string small_data = "Lat 40.4251 Lon 74.0021 TZ -5 NYSE\nTitles\n20240102 16.00 0\n";

// Waits up to 60 s for pid to end; kills it past that. The raw wait status,
// or nothing when it had to be killed.
std::optional<int> wait_bounded(pid_t pid) {
  for (int k = 0; k < 6000; ++k) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return std::nullopt;
}

struct Outcome {
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

Outcome outcome_of(int raw) {
  Outcome o;
  if (WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) o.signal = WTERMSIG(raw);
  o.out = read_file("stdout.txt");
  o.err = read_file("stderr.txt");
  return o;
}

// Starts argv (gravity's path taken from GRAVITY_EXE when argv[0] is
// "gravity") in the test folder, standard input from /dev/null (or from
// `input`), output and error to stdout.txt and stderr.txt; `prepare` runs in
// the child just before the program starts.
pid_t start(std::vector<std::string> argv, const std::function<void()>& prepare = {},
            const std::string& input = "/dev/null") {
  for (std::string& a : argv)
    if (a == "gravity") a = GRAVITY_EXE;
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(test_dir().c_str()) != 0) _exit(127);
  const int in = ::open(input.c_str(), O_RDONLY);
  const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) _exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::close(in);
  ::close(out);
  ::close(err);
  if (prepare) prepare();
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  _exit(127);
}

Outcome run(const std::vector<std::string>& argv, const std::function<void()>& prepare = {}) {
  const pid_t pid = start(argv, prepare);
  const std::optional<int> raw = wait_bounded(pid);
  if (!raw) {
    ADD_FAILURE() << "the run did not end within 60 s";
    return {};
  }
  return outcome_of(*raw);
}

// Runs a shell command line in the test folder; its exit status.
int shell(const std::string& command) {
  const int rc = std::system(("cd '" + test_dir() + "' && " + command).c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A run held in the middle: gravity reads its data from the FIFO data.fifo,
// has read the site and one record, and has made its temporary report; the
// test then sends it signals and feeds or closes the rest.
struct HeldRun {
  pid_t pid = -1;
  std::FILE* feed = nullptr;

  // Starts argv (which reads data.fifo), feeds `first` and waits for the
  // temporary report. False, after a failure, when gravity never got there.
  bool begin(const std::vector<std::string>& argv, const std::function<void()>& prepare, const std::string& first) {
    const std::string fifo = path("data.fifo");
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
      ADD_FAILURE() << "mkfifo";
      return false;
    }
    pid = start(argv, prepare);
    int fd = -1;
    for (int k = 0; k < 500 && fd < 0; ++k) {
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) ::usleep(10000);
    }
    if (fd < 0) {
      ADD_FAILURE() << "gravity never opened its data file";
      return false;
    }
    ::fcntl(fd, F_SETFL, 0);
    feed = ::fdopen(fd, "w");
    send(first);
    for (int k = 0; k < 500; ++k) {
      if (temporaries() > 0) return true;
      ::usleep(10000);
    }
    ADD_FAILURE() << "no temporary report appeared";
    return false;
  }

  // Writes text to the run's data; a run that has ended makes it fail rather
  // than end the test by SIGPIPE.
  void send(const std::string& text) {
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved);
    std::fputs(text.c_str(), feed);
    std::fflush(feed);
    ::sigaction(SIGPIPE, &saved, nullptr);
  }

  // Waits for the run, having ended its data first when end_data is set;
  // nothing when it hung.
  std::optional<Outcome> end(bool end_data) {
    if (end_data && feed != nullptr) std::fclose(feed);
    if (end_data) feed = nullptr;
    const std::optional<int> raw = wait_bounded(pid);
    pid = -1;
    if (!raw) return std::nullopt;
    return outcome_of(*raw);
  }

  ~HeldRun() {
    if (feed != nullptr) std::fclose(feed);
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  static int temporaries() {
    int n = 0;
    for (const std::string& name : listing())
      if (name.rfind(".report.txt.partial-", 0) == 0) ++n;
    return n;
  }
};

const std::string held_first = "Lat 40.4251 Lon 74.0021 TZ -5 NYSE\nTitles\n20240102 16.00 0\n";

// A parent's closed descriptor is not taken by the data file or the report:
// the report holds exactly the kept report, the console lines go nowhere (or
// to standard output where it is open), diagnostics nowhere.
TEST(GravityEnvironment, ClosedStandardDescriptors) {
  struct Case {
    std::string redirections;
    bool bad_line;  // a line that is not a record, whose diagnostic must not reach the report
  };
  const Case cases[] = {
      {"<&- >&-", false},
      {"2>&-", true},
      {"<&- 2>&-", true},
      {"<&- >&- 2>&-", true},
      {">&- 2>&-", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    fresh_dir();
    write_file("nyse.txt", nyse_data + (c.bad_line ? "not a record\n" : ""));
    write_file("report.txt", old_report);
    const int status = shell("'" + std::string(GRAVITY_EXE) + "' nyse.txt report.txt " + c.redirections);
    EXPECT_EQ(status, c.bad_line ? 2 : 0);
    EXPECT_TRUE(read_file("report.txt") == nyse_report) << "the report differs from the kept report";
    EXPECT_EQ(read_file("nyse.txt"), nyse_data + (c.bad_line ? "not a record\n" : ""));
    EXPECT_EQ(listing(), (std::vector<std::string>{"nyse.txt", "report.txt"}));
  }
}

// A signal found ignored stays ignored (nohup; SIGINT to a background job;
// SIGTERM ignored by the parent): the run goes through to its report.
TEST(GravityEnvironment, IgnoredSignalsLeaveTheRunAlone) {
  struct Case {
    int sig;
    bool through_nohup;
  };
  for (const Case c : {Case{SIGHUP, true}, Case{SIGHUP, false}, Case{SIGTERM, false}, Case{SIGINT, false}}) {
    SCOPED_TRACE(testing::Message() << strsignal(c.sig) << (c.through_nohup ? " under nohup" : ""));
    fresh_dir();
    const int sig = c.sig;
    auto ignore = [sig] { std::signal(sig, SIG_IGN); };
    std::vector<std::string> argv{"gravity", "--quiet", "--jobs", "2", "data.fifo", "report.txt"};
    if (c.through_nohup) argv.insert(argv.begin(), "nohup");
    HeldRun held;
    if (!held.begin(argv, c.through_nohup ? std::function<void()>{} : ignore, held_first)) continue;
    ::kill(held.pid, c.sig);
    ::usleep(50000);
    held.send("20240103 16.00 0\n");
    const std::optional<Outcome> r = held.end(true);
    ASSERT_TRUE(r.has_value()) << "the run hung";
    EXPECT_EQ(r->signal, 0);
    EXPECT_EQ(r->status, 0) << r->err;
    const std::string report = read_file("report.txt");
    EXPECT_NE(report.find("\n20240102\t"), std::string::npos) << report;
    EXPECT_NE(report.find("\n20240103\t"), std::string::npos) << report;
    EXPECT_EQ(HeldRun::temporaries(), 0);
  }
}

// Fatal signals beyond SIGINT and SIGTERM also remove the temporary report
// before the run ends by them; the old report stays.
TEST(GravityEnvironment, FatalSignalsRemoveTheTemporary) {
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGHUP, SIGPIPE, static_cast<int>(SIGRTMIN)}) {
    SCOPED_TRACE(strsignal(sig));
    fresh_dir();
    write_file("report.txt", old_report);
    HeldRun held;
    if (!held.begin({"gravity", "--jobs", "2", "data.fifo", "report.txt"}, {}, held_first)) continue;
    ::kill(held.pid, sig);
    const std::optional<Outcome> r = held.end(false);
    ASSERT_TRUE(r.has_value()) << "the run hung";
    EXPECT_EQ(r->signal, sig);
    EXPECT_EQ(read_file("report.txt"), old_report);
    EXPECT_EQ(listing(), (std::vector<std::string>{"data.fifo", "report.txt"}));
  }
}

// A report growing past the file-size limit is a write error (message,
// status 1), not a death by SIGXFSZ, and leaves no temporary file.
TEST(GravityEnvironment, FileSizeLimitIsAWriteError) {
  fresh_dir();
  write_file("nyse.txt", nyse_data);
  write_file("report.txt", old_report);
  ASSERT_GT(nyse_report.size(), 16384u);
  const Outcome r = run({"gravity", "--quiet", "nyse.txt", "report.txt"}, [] {
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "gravity: cannot write report.txt: File too large\n");
  EXPECT_EQ(read_file("report.txt"), old_report);
  EXPECT_EQ(listing(), (std::vector<std::string>{"nyse.txt", "report.txt"}));
}

// A replaced report keeps its permission bits (and its owner, where the run
// may give it); a new report gets 0666 less the umask.
TEST(GravityEnvironment, ReportKeepsItsModeOrGetsTheUmasks) {
  struct Case {
    mode_t old_mode;  // 0: no old report
    mode_t umask;
    mode_t expected;
  };
  const Case cases[] = {
      {0400, 022, 0400}, {0600, 022, 0600}, {0640, 077, 0640}, {0664, 0, 0664}, {0, 022, 0644}, {0, 077, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "old mode " << c.old_mode << ", umask " << c.umask);
    fresh_dir();
    write_file("data.txt", small_data);
    if (c.old_mode != 0) {
      write_file("report.txt", old_report);
      ::chmod(path("report.txt").c_str(), c.old_mode);
    }
    // A read-only report is replaced only by the superuser; others are refused
    // (checked below).
    const bool may_write = ::geteuid() == 0 || (c.old_mode & 0200) != 0 || c.old_mode == 0;
    if (!may_write) continue;
    const mode_t mask = c.umask;
    const Outcome r = run({"gravity", "--quiet", "data.txt", "report.txt"}, [mask] { ::umask(mask); });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file("report.txt").find("\n20240102\t"), std::string::npos);
    EXPECT_EQ(mode_of("report.txt"), c.expected) << std::oct << mode_of("report.txt");
  }
}

// The uid and gid of an unprivileged account, when the tests run as the
// superuser and one exists.
std::optional<std::pair<uid_t, gid_t>> unprivileged_account() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* pw = ::getpwnam("nobody");
  if (pw == nullptr || pw->pw_uid == 0) return std::nullopt;
  return std::pair{pw->pw_uid, pw->pw_gid};
}

// A user who could not write the existing report is refused (status 1, the
// report as it was, no temporary file), even in a folder open to all; a
// report of the user's own is replaced, keeping mode and owner, also when
// the superuser replaces it.
TEST(GravityEnvironment, ReportTheUserMayNotWriteIsRefused) {
  std::function<void()> as_user;  // runs the program as an unprivileged user
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (const auto account = unprivileged_account()) {
    std::tie(uid, gid) = *account;
    as_user = [uid, gid] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(126);
    };
  } else if (::geteuid() == 0) {
    GTEST_SKIP() << "running as the superuser, with no unprivileged account to run as";
  }
  if (as_user) {
    // The account must reach the program, the terms and the test folder.
    fresh_dir();
    ::chmod(test_dir().c_str(), 0777);
    write_file("data.txt", small_data);
    const Outcome probe = run({"gravity", "--quiet", "data.txt", "new.txt"}, as_user);
    if (probe.status != 0)
      GTEST_SKIP() << "the unprivileged account cannot run gravity here (status " << probe.status << "): " << probe.err;
  }
  struct Case {
    mode_t mode;
    bool own;  // the report belongs to the user running gravity
    bool refused;
  };
  const Case cases[] = {{0400, true, true}, {0444, false, true}, {0644, false, true}, {0600, true, false},
                        {0640, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "mode " << c.mode << (c.own ? ", own" : ", another's"));
    if (!c.own && !as_user) continue;  // as a plain user there is no other's file to make
    fresh_dir();
    ::chmod(test_dir().c_str(), 0777);
    write_file("data.txt", small_data);
    write_file("report.txt", old_report);
    ::chmod(path("data.txt").c_str(), 0644);
    if (c.own && ::chown(path("report.txt").c_str(), uid, gid) != 0) FAIL() << "chown";
    ::chmod(path("report.txt").c_str(), c.mode);
    const Outcome r = run({"gravity", "--quiet", "data.txt", "report.txt"}, as_user);
    struct stat st {};
    ASSERT_EQ(::stat(path("report.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (c.refused) {
      char mode_text[8];
      std::snprintf(mode_text, sizeof mode_text, "%04o", static_cast<unsigned>(c.mode));
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "gravity: cannot replace report.txt: it is not writable (mode " + std::string(mode_text) + ")\n");
      EXPECT_EQ(read_file("report.txt"), old_report);
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(read_file("report.txt").find("\n20240102\t"), std::string::npos);
      EXPECT_EQ(st.st_uid, uid);
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"data.txt", "report.txt"}));
  }
  // The superuser replacing another user's report leaves it that user's.
  if (as_user) {
    fresh_dir();
    write_file("data.txt", small_data);
    write_file("report.txt", old_report);
    ASSERT_EQ(::chown(path("report.txt").c_str(), uid, gid), 0);
    ::chmod(path("report.txt").c_str(), 0600);
    EXPECT_EQ(run({"gravity", "--quiet", "data.txt", "report.txt"}).status, 0);
    struct stat st {};
    ASSERT_EQ(::stat(path("report.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_gid, gid);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(read_file("report.txt").find("\n20240102\t"), std::string::npos);
  }
}

// Report names up to the longest a folder takes (255 bytes) work: the
// temporary file's name is cut to fit.
TEST(GravityEnvironment, LongReportNames) {
  for (const std::string& name : {std::string(245, 'r'), std::string(255, 'r')}) {
    SCOPED_TRACE(name.size());
    fresh_dir();
    write_file("data.txt", small_data);
    write_file(name, old_report);
    const Outcome r = run({"gravity", "--quiet", "data.txt", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(name).find("\n20240102\t"), std::string::npos);
    EXPECT_EQ(listing(), (std::vector<std::string>{"data.txt", name}));
  }
}

}  // namespace
