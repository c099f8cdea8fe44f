#include "syzygy/time/leap_seconds.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "syzygy/time/iso_time.hpp"

namespace {

using syzygy::JulianDate;
using syzygy::LeapSeconds;
using syzygy::LeapSecondsError;
using syzygy::UtcDateTime;

constexpr double microsecond = 1e-6 / 86400;  // days
constexpr double mjd_zero = 2400000.5;

// Difference of two two-part Julian Days, in days, without forming either sum.
double minus(const JulianDate& a, double b1, double b2) { return (a.whole - b1) + (a.part - b2); }

// UTC Julian Day of a calendar time by ERFA's own convention for leap-second days.
JulianDate erfa_utc(int y, int mo, int d, int h, int mi, double s) {
  double u1 = NAN, u2 = NAN;
  EXPECT_EQ(eraDtf2d("UTC", y, mo, d, h, mi, s, &u1, &u2), 0) << y << "-" << mo << "-" << d;
  return {u1, u2};
}

// UTC -> TAI -> TT and UTC -> UT1 against eraUtctai, eraTaitt and eraUtcut1,
// and each back again (TAI -> UTC against eraTaiutc), at one UTC instant.
void expect_as_erfa(const LeapSeconds& ls, const JulianDate& utc, double dut1) {
  double tai1 = NAN, tai2 = NAN, tt1 = NAN, tt2 = NAN, ut11 = NAN, ut12 = NAN, back1 = NAN, back2 = NAN;
  // Status 1 is ERFA's "dubious year", past its own table's date plus five
  // years: its TAI - UTC there is its last value, as ours.
  ASSERT_GE(eraUtctai(utc.whole, utc.part, &tai1, &tai2), 0);
  ASSERT_EQ(eraTaitt(tai1, tai2, &tt1, &tt2), 0);
  ASSERT_GE(eraUtcut1(utc.whole, utc.part, dut1, &ut11, &ut12), 0);
  ASSERT_GE(eraTaiutc(tai1, tai2, &back1, &back2), 0);
  EXPECT_NEAR(minus(ls.utc_to_tai(utc.whole, utc.part), tai1, tai2), 0, microsecond);
  EXPECT_NEAR(minus(ls.utc_to_tt(utc.whole, utc.part), tt1, tt2), 0, microsecond);
  EXPECT_NEAR(minus(ls.utc_to_ut1(utc.whole, utc.part, dut1), ut11, ut12), 0, microsecond);
  EXPECT_NEAR(minus(ls.tai_to_utc(tai1, tai2), back1, back2), 0, microsecond);
  EXPECT_NEAR(minus(ls.tt_to_utc(tt1, tt2), utc.whole, utc.part), 0, microsecond);
  EXPECT_NEAR(minus(ls.ut1_to_utc(ut11, ut12, dut1), utc.whole, utc.part), 0, microsecond);
}

// Every leap second of the list: the second before it, 23:59:60.0 and .5, and
// the first second of the next day; the calendar time reads the same Julian
// Day as ERFA's, and the conversions agree with ERFA's to 1 us.
TEST(LeapSeconds, AgreesWithErfaAtEveryLeapSecond) {
  const LeapSeconds& ls = LeapSeconds::built_in();
  int leaps = 0;
  for (std::size_t i = 1; i < ls.steps().size(); ++i) {
    const int mjd = ls.steps()[i].mjd - 1;  // the day ending in the leap second
    ASSERT_EQ(ls.day_length_s(mjd), 86401);
    const UtcDateTime last = ls.utc_calendar(mjd + mjd_zero, 0.5);
    ++leaps;
    struct Moment { int day_offset, h, mi; double s; };
    const Moment moments[] = {{0, 23, 59, 59.0}, {0, 23, 59, 60.0}, {0, 23, 59, 60.5}, {1, 0, 0, 0.0}, {1, 0, 0, 1.0}};
    for (const Moment& m : moments) {
      UtcDateTime t = last;
      if (m.day_offset == 1) t = ls.utc_calendar(mjd + 1 + mjd_zero, 0.5);
      t.hour = m.h;
      t.minute = m.mi;
      t.second = m.s;
      SCOPED_TRACE(testing::Message() << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute
                                      << ":" << t.second);
      const JulianDate ours = ls.utc_from_calendar(t);
      const JulianDate erfa = erfa_utc(t.year, t.month, t.day, t.hour, t.minute, t.second);
      EXPECT_NEAR(minus(ours, erfa.whole, erfa.part), 0, 1e-12);
      expect_as_erfa(ls, erfa, m.day_offset == 0 ? -0.6 : 0.4);  // UT1 - UTC steps with UTC
    }
  }
  EXPECT_EQ(leaps, 27);  // 1972-06-30 to 2016-12-31
}

TEST(LeapSeconds, AgreesWithErfaAtRandomInstants1972To2035) {
  const LeapSeconds& ls = LeapSeconds::built_in();
  std::mt19937_64 gen(31);
  std::uniform_real_distribution<double> day(41317, 64693);  // MJD 1972-01-01 .. 2035-12-31
  std::uniform_real_distribution<double> dut1(-0.9, 0.9);
  for (int k = 0; k < 1000; ++k) {
    const double mjd = day(gen);
    const JulianDate utc{mjd_zero + std::floor(mjd), mjd - std::floor(mjd)};
    SCOPED_TRACE(testing::Message() << "MJD " << mjd);
    expect_as_erfa(ls, utc, dut1(gen));
  }
}

// The built-in table is the build machine's list; every conversion is NaN
// before 1972, where that list has nothing.
TEST(LeapSeconds, BuiltInTableAndItsLimits) {
  const LeapSeconds& ls = LeapSeconds::built_in();
  EXPECT_EQ(ls.steps().front().mjd, 41317);
  EXPECT_EQ(ls.steps().front().tai_minus_utc_s, 10);
  if (std::filesystem::exists(LeapSeconds::system_list_path())) {
    const LeapSeconds system = LeapSeconds::load(LeapSeconds::system_list_path());
    EXPECT_EQ(ls.expiry_mjd(), system.expiry_mjd());
    EXPECT_EQ(ls.steps().size(), system.steps().size());
    EXPECT_EQ(ls.steps().back().tai_minus_utc_s, system.steps().back().tai_minus_utc_s);
  }
  EXPECT_NE(ls.source().find("built in from "), std::string::npos);
  EXPECT_EQ(ls.tai_minus_utc(mjd_zero + 57753, 0.999), 36);  // 2016-12-31, to its end
  EXPECT_EQ(ls.tai_minus_utc(mjd_zero + 57754, 0), 37);
  const double before = mjd_zero + 41316;  // 1971-12-31
  EXPECT_TRUE(std::isnan(ls.tai_minus_utc(before, 0.99)));
  EXPECT_TRUE(std::isnan(ls.utc_to_tai(before, 0.99).jd()));
  EXPECT_TRUE(std::isnan(ls.tai_to_utc(mjd_zero + 41317, 5.0 / 86400).jd()));  // TAI 00:00:05 = UTC 1971
  EXPECT_FALSE(std::isnan(ls.tai_to_utc(mjd_zero + 41317, 10.0 / 86400).jd()));
  EXPECT_TRUE(std::isnan(ls.utc_to_tai(NAN, 0).jd()));
  EXPECT_TRUE(ls.expired(mjd_zero + ls.expiry_mjd(), 0));
  EXPECT_FALSE(ls.expired(mjd_zero + ls.expiry_mjd(), -1e-3));
  EXPECT_FALSE(ls.expired(NAN));
  // Past the expiry the last value holds.
  EXPECT_EQ(ls.tai_minus_utc(mjd_zero + ls.expiry_mjd() + 3650, 0), ls.steps().back().tai_minus_utc_s);
}

TEST(LeapSeconds, UtcTextOnLeapSecondDays) {
  const LeapSeconds& ls = LeapSeconds::built_in();
  // 23:59:60 on the last leap-second day is TT 2017-01-01T00:01:08.184.
  const JulianDate leap = ls.parse_utc("2016-12-31T23:59:60Z");
  const JulianDate tt = ls.utc_to_tt(leap.whole, leap.part);
  EXPECT_NEAR(minus(tt, mjd_zero + 57754, 68.184 / 86400), 0, microsecond);
  struct Case { const char* text; const char* printed; int decimals; };
  const Case round_trips[] = {
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60.000Z", 3},
      {"2016-12-31T23:59:60.999Z", "2016-12-31T23:59:60.999Z", 3},
      {"2016-12-31T23:59:60.9996Z", "2017-01-01T00:00:00.000Z", 3},  // rounds into the next day
      {"2016-12-31T23:59:59.9996Z", "2016-12-31T23:59:60.000Z", 3},  // ... or into the leap second
      {"2015-12-31T23:59:59.9996Z", "2016-01-01T00:00:00.000Z", 3},  // no leap second that day
      {"1972-06-30T23:59:60.25", "1972-06-30T23:59:60.250000000Z", 9},
      {"2024-02-29T12:00", "2024-02-29T12:00:00Z", 0},
      {"2024-03-01", "2024-03-01T00:00:00.0Z", 1},
      {"1960-05-01T01:02:03Z", "1960-05-01T01:02:03Z", 0},  // calendar only, before 1972
  };
  for (const Case& c : round_trips) {
    SCOPED_TRACE(c.text);
    const JulianDate jd = ls.parse_utc(c.text);
    EXPECT_EQ(ls.format_utc(jd.whole, jd.part, c.decimals), c.printed);
  }
  const UtcDateTime t = ls.utc_calendar(leap.whole, leap.part + 0.25 / 86401);
  EXPECT_EQ(t.hour * 10000 + t.minute * 100, 235900);
  EXPECT_NEAR(t.second, 60.25, 1e-6);

  struct Bad { const char* text; const char* why; };
  const Bad refused[] = {
      {"2017-12-31T23:59:60Z", "second 60 on 2017-12-31, a day without a leap second"},
      {"2016-12-31T23:58:60Z", "only the last minute"},
      {"2016-12-31T23:59:61Z", "not a time of day"},
      {"2016-12-31T24:00:00Z", "not a time of day"},
      {"2015-02-29T00:00Z", "not a calendar date"},
      {"2016-12-31 23:59:60Z", "not a UTC time of the form"},
      {"2016-12-31T23:59:60.Z", "not a UTC time of the form"},
      {"16-12-31", "not a UTC time of the form"},
      {"2016-12-31T23:59:59.1234567890123Z", "twelve decimals"},
  };
  for (const Bad& b : refused) {
    SCOPED_TRACE(b.text);
    try {
      ls.parse_utc(b.text);
      ADD_FAILURE() << "taken";
    } catch (const syzygy::TimeTextError& e) {
      EXPECT_NE(std::string(e.what()).find(b.why), std::string::npos) << e.what();
    }
  }
}

// A list of the tzdata format, and the faults a reader must refuse by line.
TEST(LeapSeconds, ReadsAListAndRefusesMalformedLinesByLine) {
  const std::string head = "# comment\n#$\t3913697179\n#@\t3960835200\n#\n";
  const std::string good = head + "2272060800\t10\t# 1 Jan 1972\n2287785600\t11\t# 1 Jul 1972\r\n\n2303683200 12\n#\n";
  const LeapSeconds ls = LeapSeconds::parse(good, "list");
  ASSERT_EQ(ls.steps().size(), 3u);
  EXPECT_EQ(ls.steps()[1].mjd, 41499);  // 1972-07-01
  EXPECT_EQ(ls.steps()[2].tai_minus_utc_s, 12);
  EXPECT_DOUBLE_EQ(ls.expiry_mjd(), 60863);  // 3960835200 / 86400 + 15020
  EXPECT_NEAR(ls.updated_mjd(), 60317.421, 0.001);
  EXPECT_EQ(ls.day_length_s(41498), 86401);
  EXPECT_EQ(ls.day_length_s(41499), 86400);

  struct Bad { std::string text, why; };
  const Bad bad[] = {
      {head + "2272060800 10\n2287785600 12\n", "list:6: TAI - UTC changes by 2 s"},
      {head + "2272060800 10\n2272060800 11\n", "list:6: date not after the line before"},
      {head + "2272060900 10\n", "list:5: not a UTC midnight"},
      {head + "2272147200 10\n", "list:5: not the first day of a month"},
      {head + "2272060800 10 11\n", "list:5: not two fields"},
      {head + "2272060800 1O\n", "list:5: TAI - UTC not a whole number of seconds: 1O"},
      {head + "-2272060800 10\n", "list:5: NTP seconds not a whole number"},
      {head + "  # indented\n", "list:5: a comment not at the start"},
      {"#@ 3960835200\n#@ 3960835200\n2272060800 10\n", "list:2: a second expiry date"},
      {"#@ soon\n", "list:1: expiry date not a count of NTP seconds"},
      {"#@ 2272060800\n2272060800 10\n", "list:1: expiry date not after the last leap second"},
      {"2272060800 10\n", "list: no expiry date"},
      {head, "list: no leap-second lines"},
      {head + std::string("2272060800 10\0\n", 16), "list:5: not text"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.why);
    try {
      LeapSeconds::parse(b.text, "list");
      ADD_FAILURE() << "taken";
    } catch (const LeapSecondsError& e) {
      EXPECT_NE(std::string(e.what()).find(b.why), std::string::npos) << e.what();
    }
  }
  // The hash: SHA-1 of "3913697179" "3960835200" and the data digits, here
  // computed with Python's hashlib; a list losing its last line fails it.
  const std::string hashed = head + "2272060800 10\n2287785600 11\n#h a22f9da1 35a510af 3a2c4bd4 0d8954ab 2be32285\n";
  EXPECT_NO_THROW(LeapSeconds::parse(hashed, "list"));
  const std::string cut = head + "2272060800 10\n#h a22f9da1 35a510af 3a2c4bd4 0d8954ab 2be32285\n";
  EXPECT_THROW(
      try { LeapSeconds::parse(cut, "list"); } catch (const LeapSecondsError& e) {
        EXPECT_NE(std::string(e.what()).find("list:6: hash does not match"), std::string::npos) << e.what();
        throw;
      },
      LeapSecondsError);
  EXPECT_THROW(LeapSeconds::parse(head + "2272060800 10\n#h 6ae8ec1e\n", "list"), LeapSecondsError);
  EXPECT_THROW(LeapSeconds::load("/nonexistent/leap-seconds.list"), LeapSecondsError);
  EXPECT_THROW(LeapSeconds::latest("/nonexistent/leap-seconds.list"), LeapSecondsError);
  EXPECT_GE(LeapSeconds::latest().expiry_mjd(), LeapSeconds::built_in().expiry_mjd());
}

}  // namespace
