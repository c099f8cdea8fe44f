/*
 * Checks Pluto's series against two printed reference positions, and checks that the served span's
 * Julian Day constants equal the calendar dates they name.
 */
#include "syzygy/ephem/pluto.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "syzygy/core/units.hpp"
#include "syzygy/time/julian.hpp"

namespace {

using syzygy::rad_per_deg;

TEST(Pluto, PublishedExamples) {
  struct Case {
    double T, longitude, latitude, radius;  // degrees, degrees, AU as printed
  };
  const Case cases[] = {
      {-0.072183436, 232.74009, 14.58769, 29.711383},  // JD 2448908.5
      {0.0, 250.54546, 11.16139, 30.223583},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    syzygy::SphericalCoord s;
    syzygy::pluto_heliocentric(c.T, s);
    // Each tolerance is half a unit in the last printed digit: 0.5e-5 degree for the angles,
    // 0.5e-6 AU for the radius.
    EXPECT_NEAR(s.longitude / rad_per_deg, c.longitude, 0.5e-5);
    EXPECT_NEAR(s.latitude / rad_per_deg, c.latitude, 0.5e-5);
    EXPECT_NEAR(s.radius, c.radius, 0.5e-6);
  }
}

// The served span's ends are the calendar dates they name.
TEST(Pluto, ServedSpanConstants) {
  EXPECT_EQ(syzygy::pluto_first_jd, syzygy::julian_day({1885, 1, 1.0}));
  EXPECT_EQ(syzygy::pluto_end_jd, syzygy::julian_day({2100, 1, 1.0}));
}

}  // namespace
