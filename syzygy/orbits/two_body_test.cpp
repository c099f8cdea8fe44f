#include "syzygy/orbits/two_body.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "syzygy/core/constants.hpp"
#include "syzygy/orbits/photometry.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path testdata = fs::path(SYZYGY_SOURCE_DIR) / "syzygy/orbits/testdata";

std::vector<syzygy::SmallBodyElements> sample_bodies() {
  std::vector<syzygy::SmallBodyElements> all;
  for (const char* file : {"mpcorb_sample.dat", "cometels_sample.txt"}) {
    const syzygy::SmallBodyFile f = syzygy::read_small_bodies(testdata / file);
    EXPECT_TRUE(f.problems.empty());
    all.insert(all.end(), f.bodies.begin(), f.bodies.end());
  }
  return all;
}

double norm(const syzygy::Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

syzygy::Vector3 cross(const syzygy::Vector3& a, const syzygy::Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// States against an independent propagation at 40 digits (two_body_reference.py:
// Kepler's equation by Newton's method, its hyperbolic form, Barker's equation)
// for 21 asteroids and 10 comets (e from 0.02 to 1.2, q from 0.012 AU) at 27
// instants over +-50 years of each epoch, from the same double inputs.
TEST(TwoBody, AgreesWithIndependentPropagation) {
  const auto bodies = sample_bodies();
  std::ifstream in(testdata / "two_body_reference.txt");
  ASSERT_TRUE(in) << "two_body_reference.txt";
  std::string line;
  int compared = 0;
  double worst_km = 0, worst_rel = 0, worst_v = 0, worst_near_km = 0;
  std::string worst_body;
  while (std::getline(in, line)) {
    const auto bar1 = line.find(" | "), bar2 = line.find(" | ", bar1 + 3),
               bar3 = line.find(" | ", bar2 + 3);
    ASSERT_NE(bar3, std::string::npos) << line;
    const std::string label = line.substr(0, bar1);
    const double epoch = std::strtod(line.c_str() + bar1 + 3, nullptr);
    const double jd = std::strtod(line.c_str() + bar2 + 3, nullptr);
    std::istringstream numbers(line.substr(bar3 + 3));
    double ref[6];
    for (double& x : ref) ASSERT_TRUE(numbers >> x) << line;
    SCOPED_TRACE(testing::Message() << label << " at JD " << jd);
    const auto* body = syzygy::find_small_body(bodies, label);
    ASSERT_NE(body, nullptr);
    syzygy::ConicOrbit orbit = syzygy::conic_orbit(*body);
    // The reader's JD of a perihelion time is that of the reference to the
    // last bit or two; the states are compared from the very same double.
    ASSERT_NEAR(orbit.epoch_jd, epoch, 1e-9);
    orbit.epoch_jd = epoch;
    const syzygy::HeliocentricState s = syzygy::two_body_state(orbit, jd);
    const double r_km = norm(s.position) * syzygy::km_per_au;
    // 1 mm, or 4 units in the last place of the distance for the bodies so far
    // out (Eris, at 38-97 AU; 1I, 200+ AU) that a double cannot hold 1 mm.
    const double tol_km = std::max(1e-6, 16 * r_km * 0x1p-53);
    for (int k = 0; k < 3; ++k) {
      const double d_km = std::fabs(s.position[k] - ref[k]) * syzygy::km_per_au;
      const double dv = std::fabs(s.velocity[k] - ref[3 + k]) * syzygy::km_per_au / syzygy::seconds_per_day;
      EXPECT_LE(d_km, tol_km) << "axis " << k;
      EXPECT_LE(dv, 1e-11) << "axis " << k;  // km/s: 1 mm per day
      if (d_km > worst_km) worst_body = label;
      if (r_km < 10 * syzygy::km_per_au) worst_near_km = std::max(worst_near_km, d_km);
      worst_km = std::max(worst_km, d_km);
      worst_rel = std::max(worst_rel, d_km / r_km);
      worst_v = std::max(worst_v, dv);
    }
    ++compared;
  }
  EXPECT_EQ(compared, 31 * 27);
  std::printf("%d states: largest differences %.3g km (%s), %.3g of the distance, %.3g km/s;"
              " within 10 AU of the Sun %.3g km\n",
              compared, worst_km, worst_body.c_str(), worst_rel, worst_v, worst_near_km);
}

// Energy v^2/2 - GM/r = -GM (1 - e)/(2q) and angular momentum r x v (size
// sqrt(GM q (1 + e)), fixed direction) along each sample orbit, and the
// velocity against a central difference of positions.
TEST(TwoBody, ConservesEnergyAndAngularMomentum) {
  const double mu = syzygy::gm_sun_au3_day2;
  for (const auto& b : sample_bodies()) {
    SCOPED_TRACE(b.label);
    const syzygy::ConicOrbit o = syzygy::conic_orbit(b);
    const double q = o.perihelion_distance, e = o.eccentricity;
    const double energy = -mu * (1 - e) / (2 * q);
    const double h = std::sqrt(mu * q * (1 + e));
    const syzygy::Vector3 h0 = cross(syzygy::two_body_state(o, o.epoch_jd).position,
                                     syzygy::two_body_state(o, o.epoch_jd).velocity);
    for (double days = -18000; days <= 18000; days += 977.25) {
      const double jd = o.epoch_jd + days;
      const syzygy::HeliocentricState s = syzygy::two_body_state(o, jd);
      const double r = norm(s.position), v = norm(s.velocity);
      // Rounding: relative to the terms of each sum (for 1I, 250 AU out and
      // moving almost radially, r v is 250 times h).
      EXPECT_NEAR(v * v / 2 - mu / r, energy, 1e-13 * (v * v / 2 + mu / r)) << days;
      const syzygy::Vector3 hv = cross(s.position, s.velocity);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(hv[k], h0[k], 1e-13 * h + 4e-15 * r * v) << days;
      EXPECT_NEAR(norm(hv), h, 1e-13 * h + 4e-15 * r * v) << days;
      const double step = 1.0 / 64;  // days, exact beside a JD
      const auto ahead = syzygy::two_body_state(o, jd + step), behind = syzygy::two_body_state(o, jd - step);
      // Truncation of the central difference: step^2/6 times the jerk, at most 3 GM v / r^3.
      const double truncation = step * step * mu * v / (r * r * r);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((ahead.position[k] - behind.position[k]) / (2 * step), s.velocity[k],
                    truncation + 1e-14 * r / step)  // and rounding of the positions
            << days;
    }
  }
}

// Across e = 1 the state changes smoothly: no branch loses digits as the orbit
// turns from ellipse to parabola to hyperbola (q = 0.5 AU, 30 and 3000 days
// from perihelion, e within 1e-15 .. 1e-6 of 1).
TEST(TwoBody, ContinuousThroughTheParabola) {
  syzygy::ConicOrbit o;
  o.epoch_jd = 2451545.0;
  o.semi_major_axis = NAN;
  o.perihelion_distance = 0.5;
  o.inclination = 0.3;
  o.ascending_node = 1.1;
  o.argument_of_perihelion = 2.2;
  for (double days : {-3000.0, -30.0, 30.0, 3000.0}) {
    o.eccentricity = 1;
    const syzygy::HeliocentricState p = syzygy::two_body_state(o, o.epoch_jd + days);
    for (double de : {-1e-6, -1e-9, -1e-12, -1e-15, 1e-15, 1e-12, 1e-9, 1e-6}) {
      o.eccentricity = 1 + de;
      const syzygy::HeliocentricState s = syzygy::two_body_state(o, o.epoch_jd + days);
      // The first-order change with e is about |de| times r (3000 days out,
      // r ~ 20 AU, up to ~50 r); what is left over is rounding.
      const double r = norm(p.position);
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s.position[k], p.position[k], 100 * std::fabs(de) * r + 1e-14 * r)
            << days << " days, e - 1 = " << de;
    }
  }
}

TEST(TwoBody, PerihelionAndOrientation) {
  // At perihelion the body is q from the Sun along the direction of perihelion.
  syzygy::ConicOrbit o;
  o.epoch_jd = 2460000.5;
  o.semi_major_axis = NAN;
  o.perihelion_distance = 0.8;
  o.eccentricity = 0.3;
  o.inclination = 0;
  o.ascending_node = 0;
  o.argument_of_perihelion = syzygy::half_pi;
  const auto ecl = syzygy::two_body_state_ecliptic(o, o.epoch_jd);
  EXPECT_NEAR(ecl.position[0], 0, 1e-15);
  EXPECT_NEAR(ecl.position[1], 0.8, 1e-15);
  EXPECT_NEAR(ecl.position[2], 0, 1e-15);
  EXPECT_NEAR(ecl.velocity[0], -std::sqrt(syzygy::gm_sun_au3_day2 * 1.3 / 0.8), 1e-17);  // prograde
  // The equatorial state is the ecliptic one turned about x by the obliquity.
  const auto eq = syzygy::two_body_state(o, o.epoch_jd);
  const double eps = 84381.448 * syzygy::rad_per_arcsec;
  EXPECT_NEAR(eq.position[1], 0.8 * std::cos(eps), 1e-15);
  EXPECT_NEAR(eq.position[2], 0.8 * std::sin(eps), 1e-15);
}

TEST(TwoBody, InvalidOrbitsGiveNaN) {
  syzygy::ConicOrbit o;
  o.perihelion_distance = 1;
  o.eccentricity = 0.5;
  o.semi_major_axis = 2;
  EXPECT_FALSE(std::isnan(syzygy::two_body_state(o, 100).position[0]));
  EXPECT_TRUE(std::isnan(syzygy::two_body_state(o, NAN).position[0]));
  EXPECT_TRUE(std::isnan(syzygy::two_body_state(o, INFINITY).velocity[2]));
  o.perihelion_distance = 0;
  EXPECT_TRUE(std::isnan(syzygy::two_body_state(o, 100).position[1]));
  o.perihelion_distance = 1;
  o.eccentricity = -0.1;
  EXPECT_TRUE(std::isnan(syzygy::two_body_state(o, 100).position[2]));
}

TEST(TwoBody, Magnitudes) {
  const auto bodies = sample_bodies();
  const auto* vesta = syzygy::find_small_body(bodies, "Vesta");
  const auto* halley = syzygy::find_small_body(bodies, "Halley");
  ASSERT_TRUE(vesta && halley);
  // An asteroid by the H, G law with the file's H and G.
  EXPECT_EQ(syzygy::small_body_magnitude(*vesta, 2.2, 1.3, 0.3),
            syzygy::asteroid_magnitude(2.2, 1.3, 0.3, 3.25, 0.32));
  EXPECT_NEAR(syzygy::small_body_magnitude(*vesta, 1, 1, 0), 3.25, 1e-12);  // H at 1 AU, phase 0
  // A comet: g + 5 log delta + 2.5 k log r; Halley g 5.5, k 4: 10 log r.
  EXPECT_NEAR(syzygy::small_body_magnitude(*halley, 2, 1, 0.5), 5.5 + 10 * std::log10(2.0), 1e-12);
  EXPECT_NEAR(syzygy::small_body_magnitude(*halley, 1, 10, 0.5), 10.5, 1e-12);
  auto blank = *halley;
  blank.slope = NAN;
  EXPECT_TRUE(std::isnan(syzygy::small_body_magnitude(blank, 2, 1, 0.5)));
}

}  // namespace
