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

}  // namespace
