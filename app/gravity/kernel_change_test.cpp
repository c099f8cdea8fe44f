// gravity --ephemeris while the kernel file is replaced, cut short or
// rewritten in place during the run: the run keeps the kernel it loaded, ends
// with status 0 and the clean run's report, and leaves no temporary file.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path dir = fs::path(GRAVITY_TEST_DIR) / "kernel-change";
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

TEST(GravityKernelChange, TheRunKeepsTheKernelItLoaded) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  // 86,400 records, one a minute from 2023-12-27 to 2024-02-24: a few
  // seconds of computing on two threads.
  std::string data = "Lat 40.4251 Lon 74.0021 TZ -5 NYSE\nDate Hour Extra\n";
  for (int day = 0; day < 60; ++day) {
    const int month = day < 5 ? 12 : day < 36 ? 1 : 2, first = day < 5 ? 27 : day < 36 ? 1 - 5 : 1 - 36;
    const int year = month == 12 ? 2023 : 2024;
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, first + day);
    for (int minute = 0; minute < 1440; ++minute)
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
  ASSERT_GT(clean.size(), 86400u * 40);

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
    EXPECT_EQ(read_file(dir / "stderr.txt"), "gravity: 86400 records, 0 skipped; report " +
                                                 (dir / "report.txt").string() + "\n");
    EXPECT_TRUE(read_file(dir / "report.txt") == clean) << "the report differs from the clean run's";
    EXPECT_FALSE(partial_exists());
  }
  fs::remove_all(dir);
}

}  // namespace
