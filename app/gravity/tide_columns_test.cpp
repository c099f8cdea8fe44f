// End-to-end: gravity --tide on the bundled example. Each report and console
// line gains three columns (the tide up, north, east, nm/s^2) before its
// closing space, the report's titles gain their three titles, and the rest is
// unchanged; without --tide the report is the kept one, byte for byte.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syzygy/syzygy.hpp"

namespace {

// A folder per test, so that tests can run in parallel.
std::string test_dir() {
  return std::string(GRAVITY_TEST_DIR) + "/TideColumns." +
         testing::UnitTest::GetInstance()->current_test_info()->name();
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Runs gravity in test_dir() on a copy of the example named nyse.txt; returns the
// report and the console text.
std::pair<std::string, std::string> run(const std::string& options) {
  const std::string dir = test_dir();
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(GRAVITY_SOURCE_DIR) + "/examples/nyse.txt", dir + "/nyse.txt",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string cmd = "cd '" + dir + "' && '" + GRAVITY_EXE + "' --terms '" + SYZYGY_TERMS_DIR + "' " +
                          options + " nyse.txt report.txt < /dev/null > console.txt 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << options << ": " << slurp(dir + "/stderr.txt");
  return {slurp(dir + "/report.txt"), slurp(dir + "/console.txt")};
}

// The line without its last three tab-separated fields (keeping the closing
// space), and those fields as numbers.
std::string strip_tide(const std::string& line, double tide[3]) {
  std::string rest = line.substr(0, line.size() - 1);  // the closing space
  for (int k = 2; k >= 0; --k) {
    const std::size_t tab = rest.rfind('\t');
    if (tab == std::string::npos) return "(no tide columns)";
    tide[k] = std::strtod(rest.c_str() + tab + 1, nullptr);
    rest.erase(tab);
  }
  return rest + " ";
}

TEST(TideColumns, AppendedToEveryLineTheRestUnchanged) {
  const std::string kept = slurp(std::string(GRAVITY_TESTDATA_DIR) + "/nyse-report.txt");
  const auto [plain, plain_console] = run("--jobs 1");
  EXPECT_EQ(plain, kept);  // without --tide: as before
  for (const char* jobs : {"--jobs 1", "--jobs 3"}) {
    SCOPED_TRACE(jobs);
    const auto [report, console] = run(std::string("--tide ") + jobs);
    const std::vector<std::string> a = lines(plain), b = lines(report);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(b[2], a[2] + "\tTideUp(nm/s2)\tTideN(nm/s2)\tTideE(nm/s2)");
    for (std::size_t i = 3; i < a.size(); ++i) {
      double tide[3];
      EXPECT_EQ(strip_tide(b[i], tide), a[i]) << "line " << i + 1;
      for (double v : tide) EXPECT_LT(std::fabs(v), 2000) << "line " << i + 1;  // nm/s^2
    }
    // The console: one note line after the titles, then the same lines.
    std::vector<std::string> c = lines(console);
    const std::vector<std::string> d = lines(plain_console);
    ASSERT_EQ(c.size(), d.size() + 1);
    EXPECT_EQ(c[3].rfind("Last three columns: tide-generating acceleration up, north, east (nm/s^2", 0), 0u);
    c.erase(c.begin() + 3);
    for (std::size_t i = 3; i < d.size(); ++i) {
      double tide[3];
      EXPECT_EQ(strip_tide(c[i], tide), d[i]) << "console line " << i + 1;
    }
  }
}

TEST(TideColumns, ValuesAreTheLibrarysAtTheRecordInstant) {
  // First record: 2024-01-02 16:00 at zone -5, i.e. 21:00 UT, at 40°42'51" N,
  // 74°00'21" W (header longitude west positive), height 0.
  const auto [report, console] = run("--tide --jobs 1");
  double tide[3];
  strip_tide(lines(report)[3], tide);
  const syzygy::Sky sky(syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR));
  const syzygy::Observer site = syzygy::observer_from_degrees(40 + 42 / 60.0 + 51 / 3600.0, -(74 + 21 / 3600.0), 0);
  const syzygy::TidalAcceleration want =
      syzygy::tidal_acceleration(sky, site, syzygy::Instant::from_ut1(syzygy::julian_day({2024, 1, 2 + 21 / 24.0})));
  const double k = syzygy::nm_s2_per_m_s2;
  EXPECT_NEAR(tide[0], want.total.up * k, 0.0015);  // printed to 0.001 nm/s^2
  EXPECT_NEAR(tide[1], want.total.north * k, 0.0015);
  EXPECT_NEAR(tide[2], want.total.east * k, 0.0015);
}

}  // namespace
