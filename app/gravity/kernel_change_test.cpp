// gravity --ephemeris with kernels that change, lie or block. While the kernel
// file is replaced, cut short or rewritten in place during the run, the run
// keeps the kernel it loaded, ends with status 0 and the clean run's report,
// and leaves no temporary file. A special file, a damaged kernel or one
// without the Moon stops the run at once (status 1); records the kernel does
// not cover are named in one line (status 2).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each test in a folder of its own: CTest may run them at once.
fs::path dir;
const fs::path clean_kernel = fs::path(GRAVITY_SOURCE_DIR) / "syzygy/ephem/testdata/de405-2024-01.bsp";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Starts gravity on the data file with the live kernel, output to files in dir.
pid_t start_gravity(const std::string& report) {
  const std::vector<std::string> args = {GRAVITY_EXE, "--quiet", "--force", "--jobs", "2", "--terms", SYZYGY_TERMS_DIR,
                                         "--ephemeris", (dir / "live.bsp").string(), (dir / "big.txt").string(),
                                         (dir / report).string()};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, GRAVITY_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Whether the run has made its temporary report (after it read the kernel).
bool partial_exists() {
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".partial") != std::string::npos) return true;
  return false;
}

// Minutes between two records of the big data file: one, or ten under the
// address sanitizer, which runs the program some ten times slower (the run
// still lasts seconds, long enough to change the kernel under it).
#if defined(__SANITIZE_ADDRESS__)
constexpr int record_step = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int record_step = 10;
#else
constexpr int record_step = 1;
#endif
#else
constexpr int record_step = 1;
#endif
constexpr int big_records = 60 * 1440 / record_step;

TEST(GravityKernelChange, TheRunKeepsTheKernelItLoaded) {
  dir = fs::path(GRAVITY_TEST_DIR) / "kernel-change";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // 86,400 records, one a minute from 2023-12-27 to 2024-02-24: a few
  // seconds of computing on two threads (8,640 under the sanitizer).
  std::string data = "Lat 40.4251 Lon 74.0021 TZ -5 NYSE\nDate Hour Extra\n";
  for (int day = 0; day < 60; ++day) {
    const int month = day < 5 ? 12 : day < 36 ? 1 : 2, first = day < 5 ? 27 : day < 36 ? 1 - 5 : 1 - 36;
    const int year = month == 12 ? 2023 : 2024;
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, first + day);
    for (int minute = 0; minute < 1440; minute += record_step)
      data += std::string(date) + " " + std::to_string(minute / 60) + "." + (minute % 60 < 10 ? "0" : "") +
              std::to_string(minute % 60) + " 0\n";
  }
  write_file(dir / "big.txt", data);
  const std::string kernel = read_file(clean_kernel);
  write_file(dir / "live.bsp", kernel);
  {
    const pid_t pid = start_gravity("clean.txt");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir / "stderr.txt");
  }
  const std::string clean = read_file(dir / "clean.txt");
  ASSERT_GT(clean.size(), big_records * std::size_t{40});

  struct Case {
    const char* name;
    void (*change)(const fs::path& live, const std::string& kernel);
  };
  const Case cases[] = {
      {"a shorter kernel copied over it (the file cut and written again)",
       [](const fs::path& live, const std::string& k) { write_file(live, k.substr(0, 5000)); }},
      {"cut short", [](const fs::path& live, const std::string&) { fs::resize_file(live, 1000); }},
      {"rewritten in place, the size kept (every double from the fourth record doubled)",
       [](const fs::path& live, const std::string& k) {
         std::string spoilt = k;
         for (std::size_t at = 3 * 1024; at + 8 <= spoilt.size(); at += 8) {
           double v;
           std::memcpy(&v, &spoilt[at], 8);
           v *= 2;
           std::memcpy(&spoilt[at], &v, 8);
         }
         const int fd = ::open(live.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, spoilt.data(), spoilt.size(), 0), static_cast<ssize_t>(spoilt.size()));
         ::close(fd);
       }},
      {"replaced by another file renamed over it",
       [](const fs::path& live, const std::string& k) {
         write_file(live.string() + ".new", k.substr(0, 3000));
         fs::rename(live.string() + ".new", live);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir / "live.bsp", kernel);
    fs::remove(dir / "report.txt");
    const pid_t pid = start_gravity("report.txt");
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!partial_exists() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c.change(dir / "live.bsp", kernel);
    int status = 0;
    const bool running = ::waitpid(pid, &status, WNOHANG) == 0;
    if (running) {
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    EXPECT_TRUE(running) << "the run ended before the kernel was changed: give it more records";
    EXPECT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir / "stderr.txt");
    EXPECT_EQ(read_file(dir / "stderr.txt"), "gravity: " + std::to_string(big_records) + " records, 0 skipped; report " +
                                                 (dir / "report.txt").string() + "\n");
    EXPECT_TRUE(read_file(dir / "report.txt") == clean) << "the report differs from the clean run's";
    EXPECT_FALSE(partial_exists());
  }
  fs::remove_all(dir);
}

// Runs gravity in dir (at most 20 s) on records.txt with the kernel given;
// returns the exit status and what it wrote on standard error.
std::pair<int, std::string> run_on(const std::string& kernel) {
  const std::string cmd = "cd '" + dir.string() + "' && timeout 20 '" + GRAVITY_EXE + "' --quiet --terms '" +
                          SYZYGY_TERMS_DIR + "' --ephemeris '" + kernel + "' records.txt report.txt 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file(dir / "stderr.txt")};
}

std::string records(const std::vector<std::string>& lines) {
  std::string text = "Lat 40.4251 Lon 74.0021 TZ -5 NYSE\nDate Hour Extra\n";
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(GravityKernelFaults, RefusedAtOnceOrNamedInOneLine) {
  dir = fs::path(GRAVITY_TEST_DIR) / "kernel-faults";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string kernel = read_file(clean_kernel);
  // The kernel without the Moon's summary (the 11th of 12 in record 2).
  std::string no_moon = kernel;
  no_moon.replace(1024 + 24 + 10 * 40, 40, kernel.substr(1024 + 24 + 11 * 40, 40));
  const double eleven = 11;
  no_moon.replace(1024 + 16, 8, reinterpret_cast<const char*>(&eleven), 8);
  write_file(dir / "no-moon.bsp", no_moon);
  // The Moon's record length doubled in its directory (the segment's last
  // address, then the directory's second double).
  std::string doubled = kernel;
  std::int32_t last;
  std::memcpy(&last, &kernel[1024 + 24 + 10 * 40 + 16 + 20], 4);
  const double length = 2 * 345600.0;
  doubled.replace((static_cast<std::size_t>(last) - 3) * 8, 8, reinterpret_cast<const char*>(&length), 8);
  write_file(dir / "doubled.bsp", doubled);
  ASSERT_EQ(::mkfifo((dir / "fifo.bsp").c_str(), 0600), 0);
  // 152 records in March, outside the kernel, between two it covers.
  std::vector<std::string> march{"20240110 16.00 0"};
  for (int i = 0; i < 152; ++i) march.push_back("202403" + std::string(i / 24 < 9 ? "0" : "") +
                                                std::to_string(1 + i / 24) + " " + std::to_string(i % 24) + ".00 0");
  march.push_back("20240111 9.30 0");

  struct Case {
    const char* name;
    std::string kernel, data;
    int status;
    std::string err;
    bool report;
  };
  const std::string moon_march = "the Moon at 2024-03-01T05:00:00.0Z: " + clean_kernel.string() +
                                 ": the Earth (399) is not covered at 2024-03-01T05:01:09.2 TDB; the kernel covers "
                                 "it from 2023-12-26T00:00:00.0 TDB to 2024-02-28T00:00:00.0 TDB";
  const Case cases[] = {
      {"a kernel without the Moon", "no-moon.bsp", records({"20240110 16.00 0"}), 1,
       "gravity: no-moon.bsp: the kernel holds no segment for the Moon (301)\n", false},
      {"a damaged directory", "doubled.bsp", records({"20240110 16.00 0"}), 1,
       "gravity: doubled.bsp: segment 11 (the Moon (301) relative to the Earth-Moon barycentre (3)): record 1 of 16 "
       "has a radius of 172800 s, where the directory's record length of 691200 s gives 345600 s\n",
       false},
      {"a FIFO", "fifo.bsp", records({"20240110 16.00 0"}), 1,
       "gravity: fifo.bsp: not a kernel file but a FIFO (named pipe)\n", false},
      {"one record outside", clean_kernel.string(), records({"20240110 16.00 0", "20240301 0.00 0"}), 2,
       "gravity: records.txt:4: skipped, outside the kernel: " + moon_march + "\n"
       "gravity: 1 records, 1 skipped; report report.txt\n",
       true},
      {"152 records outside", clean_kernel.string(), records(march), 2,
       "gravity: records.txt: 152 records skipped, outside the kernel, from line 4 (" + moon_march +
           ") to line 155 (the Moon at 2024-03-07T12:00:00.0Z)\n"
           "gravity: 2 records, 152 skipped; report report.txt\n",
       true},
      {"every record outside", clean_kernel.string(), records({"20240301 0.00 0"}), 2,
       "gravity: records.txt:3: skipped, outside the kernel: " + moon_march + "\n"
       "gravity: 0 records, 1 skipped; no record computed, report.txt left as it was\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "report.txt");
    write_file(dir / "records.txt", c.data);
    const auto [status, err] = run_on(c.kernel);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(fs::exists(dir / "report.txt"), c.report);
    EXPECT_FALSE(partial_exists());
  }
  fs::remove_all(dir);
}

}  // namespace
