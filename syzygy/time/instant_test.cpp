#include "syzygy/time/instant.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "erfa.h"
#include "syzygy/time/centuries.hpp"

namespace {

using namespace syzygy;

constexpr double us_per_day = 86400e6;  // microseconds per day

// Two-part sums compared the way ERFA's two-part dates are: the difference of
// the whole parts, then of the fractions.
double diff_us(const JulianDate& a, double b1, double b2) {
  return ((a.whole - b1) + (a.part - b2)) * us_per_day;
}

// UT1 -> TT and back by ERFA's eraUt1tt / eraTtut1 with the same Delta-T, on
// split and unsplit dates, by the model and by a fixed Delta-T.
TEST(Instant, ScalesAgreeWithErfa) {
  struct Case { double whole, part, fixed_dt; };
  const Case cases[] = {
      {2451545.0, 0.0, NAN},          {2451545.0, 0.123456789012, NAN}, {2460409.0, 0.26199, 69.2},
      {2305447.5, 0.75, NAN},         {1000000.5, 0.0, NAN},            {2488069.5, 0.999999, -3.0},
      {2460000.5, 1.0e-9, 64.0},      // a nanosecond-scale offset survives on the second part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << " + " << c.part);
    const Instant t = Instant::from_ut1(JulianDate{c.whole, c.part}, Ut1Source::fixed(c.fixed_dt));
    const double dt = std::isnan(c.fixed_dt) ? delta_t(julian_centuries(c.whole + c.part)) : c.fixed_dt;
    EXPECT_EQ(t.delta_t_s(), dt);
    double tt1, tt2;
    ASSERT_EQ(eraUt1tt(c.whole, c.part, dt, &tt1, &tt2), 0);
    EXPECT_NEAR(diff_us(t.tt(), tt1, tt2), 0, 1e-6);
    EXPECT_EQ(t.ut1().whole, c.whole);
    EXPECT_EQ(t.ut1().part, c.part);

    // Back from TT: the same UT1 and Delta-T, to the rounding of the sums.
    const Instant back = Instant::from_tt(t.tt(), t.source());
    double u1, u2;
    ASSERT_EQ(eraTtut1(tt1, tt2, dt, &u1, &u2), 0);
    EXPECT_NEAR(diff_us(back.ut1(), u1, u2), 0, 1e-3);
    EXPECT_NEAR(back.delta_t_s(), dt, 1e-9);
  }
}

// A Julian Day given as one number reads back as that number on UT1, and TT
// is that number plus Delta-T, bit for bit: the routines that take an instant
// see what their callers gave.
TEST(Instant, OneNumberKeepsItsBits) {
  for (const double jd : {2451545.0, 2460409.262, 2415020.31352, 1721423.5}) {
    const Instant u = Instant::from_ut1(jd, 69.184);
    EXPECT_EQ(u.jd_ut1(), jd);
    EXPECT_EQ(u.jd_tt(), jd + 69.184 / 86400);
    const Instant m = Instant::from_ut1(jd);
    EXPECT_EQ(m.jd_tt(), jd + delta_t(julian_centuries(jd)) / 86400);
    const Instant t = Instant::from_tt(jd, 69.184);
    EXPECT_EQ(t.jd_ut1(), jd - 69.184 / 86400);
  }
}

// TDB - TT against ERFA's full series at the geocentre: the two terms kept
// leave some 30 us; 1900-2100 every 7.3 days.
TEST(Instant, TdbAgainstErfa) {
  double worst = 0;
  for (double jd = 2415020.5; jd < 2488070.5; jd += 7.3) {
    const Instant t = Instant::from_tt(jd, 64);
    const double ref = eraDtdb(jd, 0, 0.5, 0, 0, 0);
    EXPECT_NEAR(t.tdb_minus_tt_s(), ref, 40e-6) << jd;
    EXPECT_NEAR(((t.tdb().whole - t.tt().whole) + (t.tdb().part - t.tt().part)) * 86400, t.tdb_minus_tt_s(), 1e-9);
    worst = std::max(worst, std::fabs(t.tdb_minus_tt_s() - ref));
  }
  EXPECT_GT(worst, 1e-6);  // the comparison sees the series' other terms
}

// Steps keep the source: by the model Delta-T is taken anew, a fixed one stays.
TEST(Instant, ShiftedKeepsTheSource) {
  const Instant m = Instant::from_ut1(2451545.0);
  const Instant m2 = m.shifted_days(36525.0 * 3);
  EXPECT_EQ(m2.jd_ut1(), 2451545.0 + 36525.0 * 3);
  EXPECT_EQ(m2.delta_t_s(), delta_t(3.0));
  EXPECT_TRUE(m2.source() == Ut1Source());

  const Instant f = Instant::from_ut1(2451545.0, 12.5).shifted_seconds(-43200);
  EXPECT_EQ(f.jd_ut1(), 2451544.5);
  EXPECT_EQ(f.delta_t_s(), 12.5);
  EXPECT_EQ(f.at_ut1(2400000.5).delta_t_s(), 12.5);
  EXPECT_FALSE(f.source() == m.source());
}

TEST(Instant, NanPropagates) {
  const Instant t = Instant::from_ut1(NAN);
  EXPECT_TRUE(std::isnan(t.jd_tt()));
  EXPECT_TRUE(std::isnan(t.tdb().jd()));
  EXPECT_EQ(t.iso(TimeScale::tt), "");
  EXPECT_TRUE(std::isnan(Instant().jd_ut1()));
}

// ISO 8601 text with the scale named, written and read back.
TEST(Instant, IsoText) {
  const Ut1Source fixed = Ut1Source::fixed(69.0);
  const Instant t = Instant::parse("2024-04-08T18:17:16.3Z", fixed);
  EXPECT_EQ(t.iso(TimeScale::ut1), "2024-04-08T18:17:16.3 UT1");
  EXPECT_EQ(t.iso(TimeScale::tt), "2024-04-08T18:18:25.3 TT");
  EXPECT_EQ(t.iso(TimeScale::tdb), "2024-04-08T18:18:25.3 TDB");
  struct Case { const char* text; double jd_ut1; };
  const Case cases[] = {
      {"2024-04-08T18:17:16.3 UT1", t.jd_ut1()},
      {"2024-04-08T18:17:16.3", t.jd_ut1()},
      {"2024-04-08T18:18:25.3 TT", t.jd_ut1()},
      {"2000-01-01T12:00:00 TDB", 2451545.0 - (69.0 + Instant::from_tt(2451545.0).tdb_minus_tt_s()) / 86400},
  };
  for (const Case& c : cases) EXPECT_NEAR((Instant::parse(c.text, fixed).jd_ut1() - c.jd_ut1) * 86400, 0, 1e-4) << c.text;
  for (const char* bad : {"", "2024-13-01", "2024-04-08T18:17 TAI", "2024-04-08 TT TT", " TT", "3001-01-01"})
    EXPECT_THROW(Instant::parse(bad), TimeTextError) << bad;
}

}  // namespace
