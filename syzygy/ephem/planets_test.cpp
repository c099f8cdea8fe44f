#include "syzygy/ephem/planets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/pluto.hpp"
#include "syzygy/ephem/terms.hpp"
#include "syzygy/testing/terms_fixture.hpp"

namespace {

using syzygy::rad_per_arcsec;
using syzygy::two_pi;

// The published check values of the series: heliocentric l, b (radians) and r
// (AU) at ten dates from 2000 back to 1100, for every body and version. The
// Earth of J2000.0 (version B) is slot 0, the planets of date (version D) slots 1..8.
TEST(Planets, SeriesSumsReproducePublishedCheckValues) {
  std::ifstream in(SYZYGY_SOURCE_DIR "/data/vsop87/vsop87.chk");
  ASSERT_TRUE(in) << "vsop87.chk not found";
  const char* const slot_names[] = {"", "MERCURY", "VENUS", "EARTH", "MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE"};
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (int body = 0; body < 9; ++body) syzygy::load_body_terms(body);

  int checked = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string version, name, jd_text;
    if (!(head >> version >> name >> jd_text) || jd_text.rfind("JD", 0) != 0) continue;
    int slot = -1;
    if (version == "VSOP87B" && name == "EARTH") slot = 0;
    if (version == "VSOP87D")
      for (int b = 1; b < 9; ++b)
        if (name == slot_names[b]) slot = b;
    std::string values;
    if (!std::getline(in, values) || slot < 0) continue;
    std::istringstream v(values);
    std::string tag_l, unit_l, tag_b, unit_b, tag_r, unit_r;
    double l, b, r;
    ASSERT_TRUE(v >> tag_l >> l >> unit_l >> tag_b >> b >> unit_b >> tag_r >> r >> unit_r) << line;
    ASSERT_EQ(tag_l + tag_b + tag_r, "lbr") << line;

    const double jd = std::stod(jd_text.substr(2));
    SCOPED_TRACE(line);
    syzygy::SphericalCoord s;
    syzygy::terms_series_sums(slot, (jd - 2451545.0) / 36525.0, s);
    // Values printed to 1e-10 (largest difference seen 5e-11); Mercury lost its smallest
    // terms (each under 3e-11) to the index format (largest seen 5.2e-10).
    const double tol = slot == 1 ? 1e-9 : 1e-10;
    EXPECT_NEAR(std::remainder(s.longitude - l, two_pi), 0.0, tol);
    EXPECT_NEAR(s.latitude, b, tol);
    EXPECT_NEAR(s.radius, r, tol);
    ++checked;
  }
  EXPECT_EQ(checked, 90);  // ten dates for each of the nine series sets
  syzygy::free_all_body_terms();
}

// One slot with a longitude term, one with a latitude term as well (each with
// the constant distance term its body's range asks for), then no terms at all.
TEST(Planets, ReductionAndFK5Correction) {
  syzygy::test::TermsFixture f("planets_fk5");
  f.add_term(two_pi + 1e-3, 0.0, 0.0);  // Mercury L0 = 2pi + 0.001 at T = 0
  f.add_term(0.387, 0.0, 0.0);          // Mercury R0
  f.add_term(0.0, 0.0, 0.0);            // Venus L0: a constant term of nothing
  f.add_term(5.0, 0.2, 300.0);          // Venus L0
  f.add_term(0.01, 1.0, 50.0);          // Venus B1
  f.add_term(0.72, 0.0, 0.0);           // Venus R0
  f.set_block(1, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  f.set_block(2, 2, {2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  f.write();
  syzygy::init_terms_cache(f.prefix().c_str());
  for (int body : {1, 2}) syzygy::load_body_terms(body);

  // A longitude sum of 2pi + x gives x before the correction (B = 0: a plain -0.09033").
  syzygy::SphericalCoord r;
  syzygy::terms_heliocentric(syzygy::slot_mercury, 0.0, r);
  EXPECT_NEAR(r.longitude, 1e-3 - 0.09033 * rad_per_arcsec, 1e-15);
  EXPECT_NEAR(r.latitude, 0.03916 * rad_per_arcsec * (std::cos(1e-3) - std::sin(1e-3)), 1e-18);
  EXPECT_EQ(r.radius, 0.387);

  // lambda' from the reduced, uncorrected L; tan of the uncorrected B.
  const double T = 1.7, tau = T / 10.0;
  const double sum = 5.0 * std::cos(0.2 + 300.0 * tau);
  const double L = sum - std::floor(sum / two_pi) * two_pi;
  const double B = 0.01 * std::cos(1.0 + 50.0 * tau) * tau;
  const double lp = L - (1.397 + 0.00031 * T) * T * syzygy::rad_per_deg;
  syzygy::terms_heliocentric(syzygy::slot_venus, T, r);
  EXPECT_NEAR(r.longitude,
              L + (-0.09033 + 0.03916 * (std::cos(lp) + std::sin(lp)) * std::tan(B)) * rad_per_arcsec, 1e-14);
  EXPECT_NEAR(r.latitude, B + 0.03916 * (std::cos(lp) - std::sin(lp)) * rad_per_arcsec, 1e-16);
  EXPECT_EQ(r.radius, 0.72);

  // No terms at all: R = 0, L = -0.09033" (not reduced back), B = 0.03916" (cos - sin) lambda'.
  for (double t : {0.0, 2.0}) {
    SCOPED_TRACE(t);
    r = syzygy::fk5_heliocentric({0.0, 0.0, 0.0}, t);
    const double lp0 = -(1.397 + 0.00031 * t) * t * syzygy::rad_per_deg;
    EXPECT_NEAR(r.longitude, -4.379e-7, 0.0005e-7);
    EXPECT_EQ(r.radius, 0.0);
    EXPECT_NEAR(r.latitude, 0.03916 * rad_per_arcsec * (std::cos(lp0) - std::sin(lp0)), 1e-18);
  }
  syzygy::free_all_body_terms();
}

TEST(Planets, DispatchByBody) {
  // Pluto never touches the cache, whatever its state; other bodies need their slot.
  syzygy::init_terms_cache("no-such-folder/");
  for (double T : {-0.5, 0.0, 0.8}) {
    syzygy::SphericalCoord a, b;
    syzygy::body_heliocentric(syzygy::body_pluto, T, a);
    syzygy::pluto_heliocentric(T, b);
    EXPECT_EQ(a.longitude, b.longitude);
    EXPECT_EQ(a.latitude, b.latitude);
    EXPECT_EQ(a.radius, b.radius);
  }
  for (int body : {3, -1, 10}) {
    syzygy::SphericalCoord r;
    syzygy::body_heliocentric(body, 0.0, r);
    EXPECT_TRUE(std::isnan(r.longitude)) << body;
  }

  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(syzygy::slot_saturn);
  syzygy::SphericalCoord a, b;
  syzygy::body_heliocentric(syzygy::slot_saturn, 0.25, a);
  syzygy::terms_heliocentric(syzygy::slot_saturn, 0.25, b);
  EXPECT_EQ(a.longitude, b.longitude);
  EXPECT_EQ(a.radius, b.radius);
  syzygy::free_all_body_terms();

  EXPECT_STREQ(syzygy::body_names[0], "the Sun");
  EXPECT_STREQ(syzygy::body_names[3], "the Earth");
  EXPECT_STREQ(syzygy::body_names[9], "Pluto");
}

}  // namespace
