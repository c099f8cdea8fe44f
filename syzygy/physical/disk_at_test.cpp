#include "syzygy/physical/disk_at.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "syzygy/core/units.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

using syzygy::deg_per_rad;
using syzygy::test::series_sky;

// Published almanac examples, the places taken from the series sky: each
// quantity within a few hundredths of a degree of the printed value (the
// series' own errors and the printed rounding), which a wrong frame (nutation
// added twice, true for mean equinox, light time left out) exceeds.
TEST(DiskAt, AgreesWithPublishedAlmanacExamples) {
  constexpr double tol = 0.02;  // degrees
  {
    SCOPED_TRACE("Sun, 1992 October 13, 0h TT");
    const syzygy::SunPhysical s = syzygy::sun_physical_at(series_sky(), syzygy::Instant::from_tt(2448908.5, 59.0));
    EXPECT_NEAR(s.p * deg_per_rad, 26.27, tol);
    EXPECT_NEAR(s.b0 * deg_per_rad, 5.99, tol);
    EXPECT_NEAR(s.l0 * deg_per_rad, 238.63, tol);
  }
  {
    SCOPED_TRACE("Moon, 1992 April 12, 0h TT");
    const syzygy::MoonPhysical m = syzygy::moon_physical_at(series_sky(), syzygy::Instant::from_tt(2448724.5, 59.0));
    EXPECT_NEAR(m.l * deg_per_rad, -1.23, tol);
    EXPECT_NEAR(m.b * deg_per_rad, 4.20, tol);
    EXPECT_NEAR(m.p * deg_per_rad, 15.08, tol);
  }
  {
    SCOPED_TRACE("Mars, 1992 November 9, 0h UT");
    const syzygy::MarsPhysical m = syzygy::mars_physical_at(series_sky(), syzygy::Instant::from_ut1(2448935.5, 59.0));
    EXPECT_NEAR(m.de * deg_per_rad, 12.44, tol);
    EXPECT_NEAR(m.ds * deg_per_rad, -2.76, tol);
    EXPECT_NEAR(m.omega * deg_per_rad, 111.55, tol);
    EXPECT_NEAR(m.p * deg_per_rad, 347.64, tol);
    EXPECT_NEAR(m.diameter, 10.75, 0.02);
  }
  {
    SCOPED_TRACE("Jupiter, 1992 December 16, 0h UT; the meridians with the phase correction");
    const syzygy::JupiterPhysical j =
        syzygy::jupiter_physical_at(series_sky(), syzygy::Instant::from_ut1(2448972.5, 59.0));
    EXPECT_NEAR(j.ds * deg_per_rad, -2.20, tol);
    EXPECT_NEAR(j.de * deg_per_rad, -2.48, tol);
    EXPECT_NEAR((j.omega1 + j.phase_correction) * deg_per_rad, 268.06, tol);
    EXPECT_NEAR((j.omega2 + j.phase_correction) * deg_per_rad, 72.74, tol);
    EXPECT_NEAR(j.p * deg_per_rad, 24.80, tol);
  }
  {
    SCOPED_TRACE("Saturn, 1992 December 16, 0h UT");
    const syzygy::SaturnRings s = syzygy::saturn_rings_at(series_sky(), syzygy::Instant::from_ut1(2448972.5, 59.0));
    EXPECT_NEAR(s.b_earth * deg_per_rad, 16.442, tol);
    EXPECT_NEAR(s.b_sun * deg_per_rad, 14.679, tol);
    EXPECT_NEAR(s.delta_u * deg_per_rad, 4.198, tol);
    EXPECT_NEAR(s.p * deg_per_rad, 6.741, tol);
    EXPECT_NEAR(s.major_axis, 35.87, 0.02);
  }
}

TEST(DiskAt, GalileanSatellitesAgreeWithPublishedExample) {
  // 1992 December 16, 0h UT: X and Y in Jupiter radii from the full theory.
  struct Case { double x, y; };
  constexpr Case published[4] = {{-3.4502, 0.2137}, {7.4418, 0.2753}, {1.2011, 0.5900}, {7.0720, 1.0291}};
  const std::array<syzygy::RectCoord, 4> on_disk =
      syzygy::galilean_on_disk(series_sky(), syzygy::Instant::from_ut1(2448972.5, 59.0));
  for (std::size_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(testing::Message() << "satellite " << s);
    EXPECT_NEAR(on_disk[s].x, published[s].x, 0.005);
    EXPECT_NEAR(on_disk[s].y, published[s].y, 0.005);
  }
}

}  // namespace
