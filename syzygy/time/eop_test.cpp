#include "syzygy/time/eop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "syzygy/core/units.hpp"
#include "syzygy/time/leap_seconds.hpp"

namespace {

using syzygy::EarthOrientation;
using syzygy::EopError;
using syzygy::EopInterpolation;
using syzygy::EopStatus;
using syzygy::rad_per_arcsec;

constexpr double mjd_zero = 2400000.5;
constexpr double microsecond = 1e-6;              // seconds
constexpr double microarcsec = 1e-6;              // arcsec

// One C04 line (FORMAT(3I4,I7,2F11.6,2F12.7,2F11.6,2F11.6,2F11.7,2F12.6)).
std::string c04_line(int mjd, double x, double y, double ut1, double dx = 0, double dy = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%4d%4d%4d%7d%11.6f%11.6f%12.7f%12.7f%11.6f%11.6f%11.6f%11.6f%11.7f%11.7f%12.6f%12.6f\n",
                2016, 12, 1, mjd, x, y, ut1, 0.001, dx, dy, 3e-5, 2e-5, 1e-5, 7e-6, 6e-5, 5e-5);
  return buf;
}

const char* c04_header =
    "                    EOP (IERS) 14 C04 TIME SERIES\n"
    "      Date      MJD      x          y        UT1-UTC       LOD         dX        dY\n"
    "\n";

// UT1 - UTC, x, y, dX and dY interpolated by astropy's IERS_B (C04) and IERS_A
// (finals2000A) tables on the files Debian's astropy ships, written by
// tools/make_eop_reference.py; each file is read here from the installed
// package, so the comparison is skipped where it is absent.
TEST(EarthOrientation, AgreesWithAstropyOnTheSameFiles) {
  std::ifstream ref(std::string(SYZYGY_SOURCE_DIR) + "/syzygy/time/eop_reference_astropy.txt");
  ASSERT_TRUE(ref) << "eop_reference_astropy.txt";
  std::string line, missing;
  std::optional<EarthOrientation> eop;
  int compared = 0;
  while (std::getline(ref, line)) {
    if (line.rfind("# file ", 0) == 0) {
      std::istringstream head(line.substr(7));
      std::string path;
      long lines = 0;
      head >> path >> lines;
      eop.reset();
      std::ifstream data(path);
      long have = 0;
      for (std::string l; std::getline(data, l);) ++have;
      if (!data.eof() || have != lines) {
        missing += " " + path;
        continue;
      }
      eop = EarthOrientation::load(path);
      continue;
    }
    if (!eop) continue;
    std::istringstream row(line);
    double day = 0, fraction = 0, ut1 = 0, x = 0, y = 0;
    std::string dx_text, dy_text;
    row >> day >> fraction >> ut1 >> x >> y >> dx_text >> dy_text;
    ASSERT_TRUE(row) << line;
    SCOPED_TRACE(eop->source() + " at MJD " + line.substr(0, 25));
    const syzygy::EopValue v = eop->at_utc(mjd_zero + day, fraction);
    EXPECT_NEAR(v.ut1_minus_utc_s, ut1, microsecond);
    EXPECT_NEAR(v.x_rad / rad_per_arcsec, x, microarcsec);
    EXPECT_NEAR(v.y_rad / rad_per_arcsec, y, microarcsec);
    for (const auto& [ours, theirs] : {std::pair{v.dx_rad, dx_text}, std::pair{v.dy_rad, dy_text}}) {
      if (theirs == "nan")
        EXPECT_TRUE(std::isnan(ours));
      else
        EXPECT_NEAR(ours / rad_per_arcsec, std::stod(theirs), microarcsec);
    }
    ++compared;
  }
  if (!missing.empty()) GTEST_SKIP() << "astropy's IERS files are not installed (or differ):" << missing;
  EXPECT_EQ(compared, 1627);
}

// The days the table knows: before the first and after the last, NaN and a
// status that says so; finals2000A's predictions after its last observed day
// with the Bulletin A error rule.
TEST(EarthOrientation, EndsOfTheDataAndPredictions) {
  const std::string dir = "/usr/lib/python3/dist-packages/astropy/utils/iers/tests/data/";
  if (!std::filesystem::exists(dir + "finals2000A-2016-04-30-test"))
    GTEST_SKIP() << "astropy's test finals2000A files are not installed";
  const EarthOrientation eop = EarthOrientation::load(dir + "finals2000A-2016-04-30-test");
  EXPECT_EQ(eop.format(), syzygy::EopFormat::finals2000a);
  EXPECT_EQ(eop.first_mjd(), 57419);
  EXPECT_EQ(eop.last_observed_mjd(), 57506);  // the day before the first flagged P (astropy: 57507)
  EXPECT_EQ(eop.last_mjd(), 57599);
  const auto at = [&](double mjd) { return eop.at_utc(mjd_zero + mjd); };
  EXPECT_EQ(at(57418.9).status, EopStatus::before_data);
  EXPECT_TRUE(std::isnan(at(57418.9).ut1_minus_utc_s));
  EXPECT_EQ(at(57419).status, EopStatus::observed);
  EXPECT_NEAR(at(57419).ut1_minus_utc_s, 0.0262719, 1e-12);  // Bulletin B where given
  EXPECT_NEAR(at(57419).ut1_error_s, 0.0000057, 1e-12);      // Bulletin A's error, the larger of the two days
  EXPECT_EQ(at(57506).status, EopStatus::observed);
  EXPECT_EQ(at(57506.5).status, EopStatus::predicted);
  EXPECT_NEAR(at(57506.5).ut1_error_s, 0.00025 * std::pow(0.5, 0.75), 1e-12);
  EXPECT_EQ(at(57599).status, EopStatus::predicted);
  EXPECT_NEAR(at(57599).ut1_minus_utc_s, -0.3, 1e-12);  // the last day is in the data
  const syzygy::EopValue past = at(57599 + 365.0);
  EXPECT_EQ(past.status, EopStatus::after_data);
  EXPECT_TRUE(std::isnan(past.ut1_minus_utc_s) && std::isnan(past.x_rad));
  EXPECT_NEAR(past.ut1_error_s, 0.00025 * std::pow(365.0 + 93, 0.75), 1e-12);
  EXPECT_TRUE(std::isnan(at(NAN).ut1_minus_utc_s));
  EXPECT_EQ(syzygy::predicted_ut1_error_s(-3), 0);
}

// Across a leap second UT1 runs on at one SI second per second (to the
// millisecond of a day's rotation rate) whichever interpolation is used; a
// cubic in the day is reproduced exactly by the four-point interpolation, and
// each is exact at the days themselves.
TEST(EarthOrientation, LeapSecondStepsAndInterpolation) {
  // 2016-12-31 (MJD 57753) ends in a leap second: UT1 - UTC steps from about
  // -0.41 s to +0.59 s.
  std::string text = c04_header;
  const double dut1[] = {-0.4070, -0.4078, -0.4085, -0.4092, 0.5900, 0.5892, 0.5885};
  for (int k = 0; k < 7; ++k) text += c04_line(57750 + k, 0.01 * k, 0.3, dut1[k]);
  const syzygy::LeapSeconds& ls = syzygy::LeapSeconds::built_in();
  for (const EopInterpolation method : {EopInterpolation::linear, EopInterpolation::lagrange4}) {
    SCOPED_TRACE(method == EopInterpolation::linear ? "linear" : "lagrange4");
    const EarthOrientation eop = EarthOrientation::parse(text, "c04", method);
    const char* times[] = {"2016-12-31T23:59:58Z", "2016-12-31T23:59:59Z", "2016-12-31T23:59:60Z",
                           "2016-12-31T23:59:60.999Z", "2017-01-01T00:00:00Z", "2017-01-01T00:00:01Z"};
    double last_ut1 = NAN, last_tai = NAN;
    for (const char* t : times) {
      SCOPED_TRACE(t);
      const syzygy::JulianDate utc = ls.parse_utc(t);
      const syzygy::EopValue v = eop.at_utc(utc.whole, utc.part);
      ASSERT_EQ(v.status, EopStatus::observed);
      const syzygy::JulianDate ut1 = ls.utc_to_ut1(utc.whole, utc.part, v.ut1_minus_utc_s);
      const syzygy::JulianDate tai = ls.utc_to_tai(utc.whole, utc.part);
      if (!std::isnan(last_ut1)) {
        const double d_ut1 = ((ut1.whole - 2457700) + ut1.part - last_ut1) * 86400;
        const double d_tai = ((tai.whole - 2457700) + tai.part - last_tai) * 86400;
        EXPECT_NEAR(d_ut1, d_tai, 1e-6);  // UT1 - TAI changes by under 1 ms a day
      }
      last_ut1 = (ut1.whole - 2457700) + ut1.part;
      last_tai = (tai.whole - 2457700) + tai.part;
    }
    // At the days themselves, the file's values.
    for (int k = 0; k < 7; ++k) {
      const syzygy::EopValue v = eop.at_utc(mjd_zero + 57750 + k);
      EXPECT_NEAR(v.ut1_minus_utc_s, dut1[k], 1e-12) << k;
      EXPECT_NEAR(v.x_rad / rad_per_arcsec, 0.01 * k, 1e-12) << k;
    }
  }
  // A cubic in x: exact for four-point Lagrange, off for linear.
  std::string cubic = c04_header;
  const auto poly = [](double d) { return 0.1 + 0.01 * d - 0.002 * d * d + 0.0003 * d * d * d; };
  for (int k = 0; k < 8; ++k) cubic += c04_line(60000 + k, poly(k), 0, 0.1);
  const EarthOrientation lagrange = EarthOrientation::parse(cubic, "cubic", EopInterpolation::lagrange4);
  const EarthOrientation linear = EarthOrientation::parse(cubic, "cubic");
  for (const double d : {0.25, 1.5, 3.7, 6.9}) {
    SCOPED_TRACE(d);
    EXPECT_NEAR(lagrange.at_utc(mjd_zero + 60000, d).x_rad / rad_per_arcsec, poly(d), 1e-9);
    EXPECT_GT(std::fabs(linear.at_utc(mjd_zero + 60000, d).x_rad / rad_per_arcsec - poly(d)), 1e-5);
  }
}

TEST(EarthOrientation, RefusesMalformedLinesNamingFileLineAndField) {
  const std::string good = c04_line(57750, 0.1, 0.3, -0.4);
  const std::string next = c04_line(57751, 0.1, 0.3, -0.4);
  std::string bad_ut1 = next;
  bad_ut1.replace(45, 4, "12x4");
  std::string finals =
      "16 2 1 57419.00 I -0.003225 0.000031  0.299494 0.000025  I 0.0262864 0.0000042  1.3154 0.0035  I    "
      "-0.094    0.119    -0.077    0.029 -0.003291  0.299534  0.0262719    -0.094    -0.169\n";
  std::string bad_flag = finals;
  bad_flag[16] = 'Q';
  std::string unfilled = "16 2 2 57420.00\n";
  std::string finals_next = finals;
  finals_next.replace(7, 8, "57421.00");
  struct Case { std::string text, why; };
  const Case cases[] = {
      {c04_header + good + bad_ut1, "eop:5: UT1-UTC (columns 42-53): not a number: '-012x4"},
      {c04_header + good + next.substr(0, 30) + "\n", "eop:5: y (columns 31-41): missing"},
      {c04_header + good + next.substr(0, 60) + "\n", "eop:5: dX (columns 66-76): missing"},
      {c04_header + good + good, "eop:5: MJD 57750 not after the day before"},
      {c04_header, "eop: no daily line"},
      {"", "eop: no daily line"},
      {c04_header + good + good.substr(0, 12) + "57751.5" + good.substr(19), "eop:5: MJD (columns 13-19): not a day at 0h UTC"},
      {finals + bad_flag, "eop:2: polar motion flag (column 17): not I or P: 'Q'"},
      {finals + unfilled + finals_next, "eop:2: a day without UT1-UTC or polar motion before days with them"},
      {finals + "16 2 2 57420.5 I", "eop:2: MJD (columns 8-15): not a day at 0h UTC"},
      {c04_header + good + "\t\n", "eop:5: not a fixed-column text line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      EarthOrientation::parse(c.text, "eop");
      ADD_FAILURE() << "taken";
    } catch (const EopError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(EarthOrientation::load("/nonexistent/finals2000A.all"), EopError);
  // Trailing days announced but not filled are left out.
  const EarthOrientation eop = EarthOrientation::parse(finals + unfilled, "eop");
  EXPECT_EQ(eop.days(), 1u);
  EXPECT_EQ(eop.last_observed_mjd(), 57419);
}

}  // namespace
