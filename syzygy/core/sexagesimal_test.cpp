#include "syzygy/core/sexagesimal.hpp"

#include <gtest/gtest.h>

#include "syzygy/core/units.hpp"

namespace {

using namespace syzygy;
using syzygy::rad_per_hour;
using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;

TEST(HmsToRadians, SplitsPackedHours) {
  EXPECT_DOUBLE_EQ(hms_to_radians(12.3045), (12 + 30 / 60.0 + 45.000001 / 3600) * rad_per_hour);
  // No sign handling: -1.30 splits with floor as -2 h + 70 min.
  EXPECT_NEAR(hms_to_radians(-1.30) / rad_per_hour, -0.8333333, 1e-6);
}

TEST(DmsToRadians, SignAndSplit) {
  EXPECT_NEAR(dms_to_radians(-0.3) / rad_per_arcsec, -30.0 * 60, 1e-5);  // plus the 1e-6" of the split
  EXPECT_NEAR(dms_to_radians(0.3) / rad_per_arcsec, 30.0 * 60, 1e-5);
  EXPECT_NEAR(dms_to_radians(40.4251) / rad_per_deg, 40 + 42 / 60.0 + 51 / 3600.0, 1e-9);
  // 48.3 unscaled lies just below the decimal value: 48 deg 29' 100" = 48 deg 30' 40".
  EXPECT_NEAR(dms_to_radians(48.3) / rad_per_arcsec, (48 * 3600 + 30 * 60 + 40), 1e-3);
  // Scaled as a console answer, it splits as written.
  EXPECT_NEAR(dms_to_radians(48.3 * 1.000000000000001) / rad_per_arcsec, (48 * 3600 + 30 * 60), 1e-3);
}

TEST(SplitDate, PackedDates) {
  struct Case { double v; int year, month; double day; };
  const Case cases[] = {
      {1998.1216, 1998, 12, 16.0000001},
      {1998.121612, 1998, 12, 16.1200001},
      {-584.0615, -584, 6, 15.0000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    CalendarDate d;
    split_date(c.v, d);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_NEAR(d.day, c.day, 1e-8);
  }
  CalendarDate d;
  split_date(1998.1216, d);
  EXPECT_GT(d.day, 16.0);  // a whole day is always stored a hair above it
}

}  // namespace
