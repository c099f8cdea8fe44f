#include "syzygy/ephem/sun.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"
#include "syzygy/testing/terms_fixture.hpp"

namespace {

using syzygy::rad_per_arcsec;
using syzygy::rad_per_deg;

TEST(Sun, GeocentricReversesTheHeliocentricEarth) {
  // At T = 0 with no latitude terms the FK5 correction of L is exactly -0.09033",
  // so a longitude term of 3 + 0.09033" gives a corrected L of 3.
  syzygy::test::TermsFixture f("sun_reverse");
  // Each slot also has the constant distance term its body's range asks for.
  const std::vector<int> l0_r0 = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  f.add_term(3.0 + 0.09033 * rad_per_arcsec, 0.0, 0.0);
  f.add_term(0.98, 0.0, 0.0);
  f.add_term(4.0 + 0.09033 * rad_per_arcsec, 0.0, 0.0);
  f.add_term(0.98, 0.0, 0.0);
  f.add_term(std::numbers::pi / 4, 0.0, 0.0);  // lambda' = pi/4: no FK5 change to B
  f.add_term(1e-6, 0.0, 0.0);
  f.add_term(5.2, 0.0, 0.0);
  f.set_block(3, 0, l0_r0);
  f.set_block(0, 2, l0_r0);
  f.set_block(5, 4, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
  f.write();
  syzygy::init_terms_cache(f.prefix().c_str());
  for (int body : {0, 3, 5}) syzygy::load_body_terms(body);

  syzygy::SphericalCoord s;
  syzygy::sun_geocentric(0.0, syzygy::slot_earth, s);
  EXPECT_NEAR(s.longitude, 6.141592653589793, 1e-15);
  syzygy::sun_geocentric(0.0, syzygy::slot_earth_j2000, s);
  EXPECT_NEAR(s.longitude, 0.858407346410207, 1e-15);  // 4 + pi reduced by 2pi
  syzygy::sun_geocentric(0.0, syzygy::slot_jupiter, s);
  EXPECT_NEAR(s.latitude, -1e-6, 1e-20);
  EXPECT_EQ(s.radius, 5.2);

  // ecliptic of date with eps = 0: the plain rectangular form of (Theta, beta, R).
  syzygy::RectCoord r, expect;
  syzygy::sun_rectangular(0.0, syzygy::slot_jupiter, 0.0, r);
  syzygy::spherical_to_rect(s, expect);
  EXPECT_DOUBLE_EQ(r.x, expect.x);
  EXPECT_DOUBLE_EQ(r.y, expect.y);
  EXPECT_DOUBLE_EQ(r.z, expect.z);

  syzygy::free_all_body_terms();
  syzygy::sun_geocentric(0.0, syzygy::slot_earth, s);  // empty slot
  EXPECT_TRUE(std::isnan(s.longitude) && std::isnan(s.latitude) && std::isnan(s.radius));
}

// Mode 0 against ERFA's Earth (fitted to a later JPL ephemeris, ICRS axes): the
// J2000.0 series, the FK5 correction (-0.09" in longitude) and the rotation to
// the equator. Largest difference seen, 1900-2100: 6.9e-7 AU (0.14" at 1 AU).
TEST(Sun, RectangularJ2000AgreesWithErfa) {
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(syzygy::slot_earth_j2000);
  for (int day = -36525; day <= 36525; day += 731) {
    SCOPED_TRACE(day);
    syzygy::RectCoord a, b;
    syzygy::sun_rectangular(day / 36525.0, syzygy::slot_earth_j2000, 0.4, a);
    syzygy::sun_rectangular(day / 36525.0, syzygy::slot_earth_j2000, NAN, b);  // eps not used
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);
    double pvh[2][3], pvb[2][3];
    eraEpv00(2451545.0, day, pvh, pvb);
    EXPECT_NEAR(a.x, -pvh[0][0], 1e-6);  // AU; 0.2" at 1 AU
    EXPECT_NEAR(a.y, -pvh[0][1], 1e-6);
    EXPECT_NEAR(a.z, -pvh[0][2], 1e-6);
  }
  syzygy::free_all_body_terms();
}

// Of date: the series of date against ERFA's Earth turned to the mean ecliptic
// and equinox of date (IAU 2006 precession, eraEcm06). Largest differences seen,
// 1900-2100: 0.30" in longitude (FK5 correction, precession models and the
// equinox offset of the frames), 0.06" in latitude, 4e-8 AU in distance.
TEST(Sun, GeocentricOfDateAgreesWithErfa) {
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(syzygy::slot_earth);
  for (int day = -36525; day <= 36525; day += 1461) {
    SCOPED_TRACE(day);
    syzygy::SphericalCoord s;
    syzygy::sun_geocentric(day / 36525.0, syzygy::slot_earth, s);
    double pvh[2][3], pvb[2][3], rm[3][3], p[3];
    eraEpv00(2451545.0, day, pvh, pvb);
    eraEcm06(2451545.0, day, rm);
    eraRxp(rm, pvh[0], p);
    const double lon = std::atan2(-p[1], -p[0]), lat = std::asin(-p[2] / eraPm(p));
    EXPECT_NEAR(std::remainder(s.longitude - lon, 2 * std::numbers::pi), 0.0, 0.4 * rad_per_arcsec);
    EXPECT_NEAR(s.latitude, lat, 0.1 * rad_per_arcsec);
    EXPECT_NEAR(s.radius, eraPm(p), 1e-7);
  }
  syzygy::free_all_body_terms();
}

TEST(Sun, LowPrecisionPublishedExample) {
  syzygy::SphericalCoord s;
  syzygy::sun_low_precision(-0.072183436, 23.44023 * rad_per_deg, s);  // JD 2448908.5
  EXPECT_NEAR(s.longitude / rad_per_deg, -161.61833, 0.5e-5);  // negative, not reduced
  EXPECT_NEAR(s.latitude / rad_per_deg, -7.78550, 0.5e-5);
  EXPECT_NEAR(s.radius, 0.997661, 0.5e-6);
}

// Against the full series turned to the equator of date, over two years from
// J2000.0 (the mean longitude starts at 280.46646 degrees): within 0.01 degree,
// and the right ascension stays in (-pi, pi], negative while the Sun's longitude
// is between 180 and 360 degrees.
TEST(Sun, LowPrecisionAgreesWithTheSeries) {
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(syzygy::slot_earth);
  const double eps = 23.4392911 * rad_per_deg;
  for (int day = 0; day <= 730; day += 5) {
    SCOPED_TRACE(day);
    const double T = day / 36525.0;
    syzygy::SphericalCoord low, ecl, equ;
    syzygy::sun_low_precision(T, eps, low);
    syzygy::RectCoord r;
    syzygy::sun_rectangular(T, syzygy::slot_earth, eps, r);
    syzygy::rect_to_spherical(r, equ);
    syzygy::sun_geocentric(T, syzygy::slot_earth, ecl);
    EXPECT_NEAR(std::remainder(low.longitude - equ.longitude, 2 * std::numbers::pi), 0.0, 0.01 * rad_per_deg);
    EXPECT_NEAR(low.latitude, equ.latitude, 0.01 * rad_per_deg);
    // AU; mean elements leave out the Moon's and the planets' pull (largest seen 6.5e-5 AU).
    EXPECT_NEAR(low.radius, equ.radius, 1e-4);
    EXPECT_GT(low.longitude, -std::numbers::pi);
    EXPECT_LE(low.longitude, std::numbers::pi);
    if (std::fabs(std::sin(ecl.longitude)) > 0.01) {
      EXPECT_EQ(low.longitude < 0.0, std::sin(ecl.longitude) < 0.0);
    }
  }
  syzygy::free_all_body_terms();
}

// The three ways to the Sun's place agree bit for bit; the file-based one
// leaves no slot loaded and gives NaN when the files are missing.
TEST(Sun, GeocentricFromTermsValueAndFromFiles) {
  const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(syzygy::slot_earth);
  for (double T : {-3.0, 0.0, 0.2468}) {
    SCOPED_TRACE(T);
    syzygy::SphericalCoord cached;
    syzygy::sun_geocentric(T, syzygy::slot_earth, cached);
    const syzygy::SphericalCoord from_value = syzygy::sun_geocentric(terms, T);
    EXPECT_EQ(from_value.longitude, cached.longitude);
    EXPECT_EQ(from_value.latitude, cached.latitude);
    EXPECT_EQ(from_value.radius, cached.radius);
    const syzygy::SphericalCoord from_files = syzygy::sun_geocentric_from_files(SYZYGY_TERMS_DIR "/", T);
    EXPECT_EQ(from_files.longitude, cached.longitude);
    EXPECT_EQ(from_files.radius, cached.radius);
    EXPECT_EQ(syzygy::term_slot(syzygy::slot_earth).terms, nullptr);
    syzygy::load_body_terms(syzygy::slot_earth);
  }
  syzygy::free_all_body_terms();

  testing::internal::CaptureStdout();
  const syzygy::SphericalCoord missing = syzygy::sun_geocentric_from_files("no-such-folder/", 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Index file not found !!!\nPlanetary terms file not found !!!\n");
  EXPECT_TRUE(std::isnan(missing.longitude) && std::isnan(missing.latitude) && std::isnan(missing.radius));
}

}  // namespace
