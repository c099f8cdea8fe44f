#include "syzygy/console/ephemeris_state.hpp"

#include <gtest/gtest.h>

namespace {

using namespace syzygy;

TEST(SetRecordCalendar, LocalHourAsDayFraction) {
  EphemerisState s;
  set_record_calendar(s, 1998.1216, 10.30);
  EXPECT_EQ(s.calendar.year, 1998);
  EXPECT_EQ(s.calendar.month, 12);
  // 10.5 h, plus the 1e-7 day of the date split and the 1e-6 s of the hour split.
  EXPECT_NEAR(s.calendar.day, 16 + 10.5 / 24 + 1e-7 + 1e-6 / 86400, 1e-9);  // 0.1 ms
  EXPECT_EQ(s.height, 8.0);

  set_record_calendar(1998.1216, 12.0);  // the process-wide state
  EXPECT_NEAR(ephemeris_state().calendar.day, 16.5, 1e-6);
}

}  // namespace
