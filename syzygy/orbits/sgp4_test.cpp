#include "syzygy/orbits/sgp4.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder of the published verification set (element sets and the expected
// TEME states of the 2006 revision), as Debian's python3-sgp4 installs it.
fs::path verification_dir() {
  if (const char* d = std::getenv("SYZYGY_SGP4_VERIFICATION_DIR")) return d;
  return "/usr/lib/python3/dist-packages/sgp4";
}

struct VerificationCase {
  syzygy::ElementSet elements;
  double start = 0, stop = 0, step = 0;  // minutes
};

struct ExpectedState {
  double t;  // minutes
  double r[3], v[3];  // km, km/s
};

struct ExpectedBlock {
  long catalog_number = 0;
  std::vector<ExpectedState> states;
};

std::vector<VerificationCase> read_cases(const fs::path& path) {
  std::ifstream in(path);
  std::vector<VerificationCase> out;
  std::string line, line1;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '1') {
      line1 = line;
      continue;
    }
    VerificationCase c;
    // The set has unmaintained checksums; columns after 69 hold the times.
    c.elements = syzygy::parse_tle(line1, line.substr(0, 69), {}, syzygy::TleChecksum::ignore);
    std::istringstream times(line.substr(69));
    times >> c.start >> c.stop >> c.step;
    out.push_back(c);
  }
  return out;
}

std::vector<ExpectedBlock> read_expected(const fs::path& path) {
  std::ifstream in(path);
  std::vector<ExpectedBlock> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("xx") != std::string::npos) {
      out.emplace_back();
      out.back().catalog_number = std::stol(line);
      continue;
    }
    std::istringstream s(line);
    ExpectedState e{};
    if (s >> e.t >> e.r[0] >> e.r[1] >> e.r[2] >> e.v[0] >> e.v[1] >> e.v[2]) out.back().states.push_back(e);
  }
  return out;
}

// The first instant where the model gives up, for the cases whose expected
// output stops early; the listed output stops there (the state printed for
// 33334 at 0 min is the previous case's, left over). Codes from python3-sgp4
// on the same elements: sgp4_reference.py --errors prints them.
struct ExpectedError {
  long catalog_number;
  double t;  // minutes
  syzygy::Sgp4Error error;
};
constexpr ExpectedError expected_errors[] = {
    {22312, 494.2028672, syzygy::Sgp4Error::mean_eccentricity},
    {28350, 1560.0, syzygy::Sgp4Error::mean_eccentricity},
    {28872, 55.0, syzygy::Sgp4Error::decayed},
    {29141, 440.0, syzygy::Sgp4Error::decayed},
    {33333, 25.0, syzygy::Sgp4Error::semi_latus_rectum},
    {33334, 0.0, syzygy::Sgp4Error::perturbed_eccentricity},
    {20413, 1844345.0, syzygy::Sgp4Error::decayed},
};

const ExpectedError* error_for(long catalog_number, double last_listed, double stop) {
  for (const ExpectedError& e : expected_errors)
    if (e.catalog_number == catalog_number && e.t <= stop && e.t >= last_listed) return &e;
  return nullptr;
}

TEST(Sgp4, PublishedVerificationSet) {
  const fs::path dir = verification_dir();
  if (!fs::exists(dir / "SGP4-VER.TLE") || !fs::exists(dir / "tcppver.out"))
    GTEST_SKIP() << "verification set not found in " << dir << " (install python3-sgp4)";
  const auto cases = read_cases(dir / "SGP4-VER.TLE");
  const auto blocks = read_expected(dir / "tcppver.out");
  ASSERT_EQ(cases.size(), blocks.size());
  ASSERT_GE(cases.size(), 30u);

  double worst_r = 0, worst_v = 0;
  int compared = 0, errors_seen = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const VerificationCase& c = cases[k];
    const ExpectedBlock& b = blocks[k];
    SCOPED_TRACE(testing::Message() << "satellite " << c.elements.catalog_number);
    ASSERT_EQ(c.elements.catalog_number, b.catalog_number);
    ASSERT_FALSE(b.states.empty());
    const syzygy::Sgp4 sat(c.elements);
    EXPECT_EQ(sat.deep_space(), 2 * 3.141592653589793 / sat.mean_motion() >= 225.0);

    // Where the listed output stops before the end of the range, the model
    // reports the expected error at the next instant.
    const double last = b.states.back().t;
    const ExpectedError* err = error_for(b.catalog_number, b.states.size() == 1 ? 0.0 : last, c.stop);
    if (last < c.stop - 1e-6 || err) {
      ASSERT_NE(err, nullptr) << "output stops at " << last << " min without an expected error";
      const syzygy::TemeState s = sat.propagate(err->t);
      EXPECT_EQ(s.error, err->error) << "at " << err->t << " min: " << syzygy::sgp4_error_text(s.error);
      ++errors_seen;
    }
    for (const ExpectedState& e : b.states) {
      if (err && e.t >= err->t) continue;  // the stale state after a failure at t = 0
      SCOPED_TRACE(testing::Message() << "t = " << e.t << " min");
      const syzygy::TemeState s = sat.propagate(e.t);
      EXPECT_EQ(s.error, syzygy::Sgp4Error::none) << syzygy::sgp4_error_text(s.error);
      for (int i = 0; i < 3; ++i) {
        // Printed to 1e-8 km and 1e-9 km/s; 1 mm and 1 um/s asked.
        EXPECT_NEAR(s.position[i], e.r[i], 1e-6);
        EXPECT_NEAR(s.velocity[i], e.v[i], 1e-9);
        worst_r = std::max(worst_r, std::fabs(s.position[i] - e.r[i]));
        worst_v = std::max(worst_v, std::fabs(s.velocity[i] - e.v[i]));
      }
      ++compared;
    }
  }
  EXPECT_EQ(errors_seen, static_cast<int>(std::size(expected_errors)));
  std::printf("verification set: %d states, largest differences %.3g km, %.3g km/s\n", compared,
              worst_r, worst_v);
}

// Runs sgp4_reference.py into dir with the first interpreter that has the
// sgp4 package; false when none has it.
bool write_reference(const fs::path& dir) {
  const std::string script = SYZYGY_SOURCE_DIR "/syzygy/orbits/sgp4_reference.py";
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string cmd = std::string(python) + " '" + script + "' '" + dir.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) return true;
  }
  return false;
}

TEST(Sgp4, AgreesWithPythonSgp4OnGeneratedOrbits) {
  const fs::path dir = fs::path(SYZYGY_TEST_TMPDIR) / "sgp4_reference";
  fs::create_directories(dir);
  if (!write_reference(dir)) GTEST_SKIP() << "python3 with the sgp4 package not found";
  std::ifstream tle(dir / "sgp4_sets.tle");
  const syzygy::ElementSetFile file = syzygy::read_tle(tle, "sgp4_sets.tle");
  ASSERT_TRUE(file.problems.empty()) << file.problems.front().message;
  ASSERT_EQ(file.sets.size(), 1000u);
  std::vector<syzygy::Sgp4> sats;
  for (const auto& e : file.sets) sats.emplace_back(e);

  std::ifstream states(dir / "sgp4_states.txt");
  std::size_t k = 0;
  int code = 0, compared = 0, errors = 0;
  double t = 0, r[3], v[3], worst_r = 0, worst_v = 0;
  std::string line;
  while (std::getline(states, line)) {
    // Error states hold "nan", which strtod reads and operator>> does not.
    char* p = line.data();
    k = std::strtoul(p, &p, 10);
    t = std::strtod(p, &p);
    code = static_cast<int>(std::strtol(p, &p, 10));
    for (double& x : r) x = std::strtod(p, &p);
    for (double& x : v) x = std::strtod(p, &p);
    ASSERT_LT(k, sats.size());
    SCOPED_TRACE(testing::Message() << file.sets[k].name << ", t = " << t << " min");
    const syzygy::TemeState s = sats[k].propagate(t);
    EXPECT_EQ(static_cast<int>(s.error), code);
    if (code != 0) {
      ++errors;
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s.position[i], r[i], 1e-6);  // 1 mm
      EXPECT_NEAR(s.velocity[i], v[i], 1e-9);  // 1 um/s
      worst_r = std::max(worst_r, std::fabs(s.position[i] - r[i]));
      worst_v = std::max(worst_v, std::fabs(s.velocity[i] - v[i]));
    }
    ++compared;
  }
  EXPECT_EQ(compared + errors, 25000);
  std::printf("1000 orbits: %d states (%d errors), largest differences %.3g km, %.3g km/s\n",
              compared, errors, worst_r, worst_v);
}

// The array form carries the resonance integrator from one time to the next;
// in any order of times it must give the same bits as one time at a time.
TEST(Sgp4, ArrayOfTimesMatchesSingleTimes) {
  const char* lines[][2] = {
      // half-day resonance (Molniya), one-day resonance (geostationary), near Earth
      {"1 21897U 92011A   06176.02341244 -.00001273  00000-0 -13525-3 0  3044",
       "2 21897  62.1749 198.0096 7421690 253.0462  20.1561  2.01269994104880"},
      {"1 24208U 96044A   06177.04061740 -.00000094  00000-0  10000-3 0  1600",
       "2 24208   3.8536  80.0121 0026640 311.0977  48.3000  1.00778054 36119"},
      {"1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
       "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
  };
  const std::vector<double> times = {0.0, 5000.0, 10000.0, 700.0, -3000.0, -3000.0, -20000.0,
                                     1e5, 99999.0, 1440.0, -1e-3, 1e-3, 719.9, 720.0};
  for (const auto& l : lines) {
    const syzygy::Sgp4 sat(syzygy::parse_tle(l[0], l[1], {}, syzygy::TleChecksum::ignore));
    SCOPED_TRACE(l[0]);
    std::vector<syzygy::TemeState> out(times.size());
    sat.propagate(times, out);
    for (std::size_t i = 0; i < times.size(); ++i) {
      const syzygy::TemeState s = sat.propagate(times[i]);
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(out[i].position[j], s.position[j]) << times[i];
        EXPECT_EQ(out[i].velocity[j], s.velocity[j]) << times[i];
      }
    }
    std::vector<syzygy::TemeState> short_out(1);
    EXPECT_THROW(sat.propagate(times, short_out), std::invalid_argument);
  }
}

TEST(Sgp4, ElementsOutsideTheModelGiveErrorsNotExceptions) {
  syzygy::ElementSet e = syzygy::parse_tle(
      "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
      "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550", {},
      syzygy::TleChecksum::ignore);
  struct Case {
    const char* what;
    double ecc, mean_motion, t;
    syzygy::Sgp4Error error;
  };
  const Case cases[] = {
      {"eccentricity 1", 1.0, 14.35, 0.0, syzygy::Sgp4Error::mean_eccentricity},
      {"negative eccentricity", -0.1, 14.35, 0.0, syzygy::Sgp4Error::mean_eccentricity},
      {"zero mean motion", 0.001, 0.0, 0.0, syzygy::Sgp4Error::mean_motion},
      {"NaN mean motion", 0.001, NAN, 0.0, syzygy::Sgp4Error::mean_motion},
      {"NaN time", 0.001, 14.35, NAN, syzygy::Sgp4Error::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.eccentricity = c.ecc;
    e.mean_motion = c.mean_motion;
    const syzygy::TemeState s = syzygy::Sgp4(e).propagate(c.t);
    EXPECT_EQ(s.error, c.error);
    EXPECT_TRUE(std::isnan(s.position[0]) && std::isnan(s.velocity[2]));
  }
}

}  // namespace
