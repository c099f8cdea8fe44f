#include "syzygy/events/moon_tonight.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "syzygy/core/types.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

using syzygy::MoonPhaseName;

constexpr double minute = 1.0 / 1440;  // days
constexpr double deg = syzygy::rad_per_deg;

double jd_ut(int y, int m, int d, int h, int min) {
  return syzygy::julian_day(syzygy::CalendarDate{y, m, d + (h + min / 60.0) / 24.0});
}

// One lunation of 2024 as the almanacs print it (UT, to the minute): new moon
// January 11 11:57, first quarter January 18 03:53, full moon January 25 17:54,
// last quarter February 2 23:18, new moon February 9 22:59. Every three hours
// through it: the phase's name (a day centred on each principal phase, the
// crescent or gibbous name between), the age since the new moon, and the next
// principal phase, each to the published minute.
TEST(MoonTonight, OneLunationOf2024) {
  struct Published {
    double jd;
    MoonPhaseName name;
  };
  const Published phases[] = {
      {jd_ut(2024, 1, 11, 11, 57), MoonPhaseName::new_moon},
      {jd_ut(2024, 1, 18, 3, 53), MoonPhaseName::first_quarter},
      {jd_ut(2024, 1, 25, 17, 54), MoonPhaseName::full_moon},
      {jd_ut(2024, 2, 2, 23, 18), MoonPhaseName::last_quarter},
      {jd_ut(2024, 2, 9, 22, 59), MoonPhaseName::new_moon},
  };
  const double half_window = syzygy::principal_phase_half_window_days;
  int checked = 0;
  for (double t = phases[0].jd + 0.01; t < phases[4].jd; t += 0.125) {
    SCOPED_TRACE(testing::Message() << "JD " << std::to_string(t));
    int i = 0;  // the last published phase at or before t
    while (phases[i + 1].jd <= t) ++i;
    const double from_last = t - phases[i].jd, to_next = phases[i + 1].jd - t;
    // Closer than the published minute to an edge of a window: either name may be right.
    if (std::fabs(from_last - half_window) < 2 * minute || std::fabs(to_next - half_window) < 2 * minute)
      continue;
    MoonPhaseName expected = static_cast<MoonPhaseName>(static_cast<int>(phases[i].name) + 1);
    if (from_last <= half_window) expected = phases[i].name;
    if (to_next < half_window) expected = phases[i + 1].name;

    const syzygy::MoonTonight m = syzygy::moon_tonight(syzygy::test::series_sky(), syzygy::Instant::from_ut1(t));
    EXPECT_EQ(m.phase, expected) << syzygy::moon_phase_text(m.phase) << " for "
                                 << syzygy::moon_phase_text(expected);
    EXPECT_NEAR(m.age_days, t - phases[0].jd, 1 * minute);
    EXPECT_NEAR(m.previous_new_moon_jd_ut, phases[0].jd, 1 * minute);
    EXPECT_EQ(m.next_principal, phases[i + 1].name);
    EXPECT_NEAR(m.next_principal_jd_ut, phases[i + 1].jd, 1 * minute);
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

// The rest against ERFA's Moon (Moon98) and Earth (Epv00), every day of 2024
// at 0h UT with Delta-T 69.2 s: the apparent Sun from the Earth's barycentric
// velocity (eraAb), the Moon geometric; the elongation from the apparent
// Sun, the phase angle from the geometric vectors; the apparent diameter from
// the Moon's mean radius, 1737.4 km.
TEST(MoonTonight, AgreesWithErfa) {
  constexpr double delta_t_s = 69.2;
  constexpr double km_per_au = 149597870.7;
  constexpr double c_au_per_day = 173.1446326846693;
  for (int day = 0; day < 366; ++day) {
    const double t = jd_ut(2024, 1, 1, 0, 0) + day;
    const double tt = t + delta_t_s / 86400;
    double moon[2][3], pvh[2][3], pvb[2][3];
    eraMoon98(tt, 0, moon);
    eraEpv00(tt, 0, pvh, pvb);
    double sun[3], sun_dir[3], sun_apparent[3], v[3], r = 0;
    eraSxp(-1, pvh[0], sun);
    eraPn(sun, &r, sun_dir);
    eraSxp(1 / c_au_per_day, pvb[1], v);
    eraAb(sun_dir, v, r, std::sqrt(1 - eraPdp(v, v)), sun_apparent);
    const double elongation = eraSepp(moon[0], sun_apparent);
    double moon_to_sun[3], moon_to_earth[3];
    eraPmp(sun, moon[0], moon_to_sun);
    eraSxp(-1, moon[0], moon_to_earth);
    const double phase_angle = eraSepp(moon_to_sun, moon_to_earth);
    const double distance_km = eraPm(moon[0]) * km_per_au;

    const syzygy::MoonTonight m =
        syzygy::moon_tonight(syzygy::test::series_sky(), syzygy::Instant::from_ut1(t, delta_t_s));
    SCOPED_TRACE(testing::Message() << "2024 day " << day);
    // Moon98 sums the same kind of truncated lunar series: largest differences
    // seen, 0.0002 degree, 0.000002 in the fraction, 0.03 km; the tolerances
    // allow five times that. A Sun without aberration would miss by 0.0057 degree.
    EXPECT_NEAR(m.elongation / deg, elongation / deg, 0.001);
    EXPECT_NEAR(m.phase_angle / deg, phase_angle / deg, 0.001);
    EXPECT_NEAR(m.illuminated, (1 + std::cos(phase_angle)) / 2, 1e-5);
    EXPECT_NEAR(m.distance_km, distance_km, 0.2);
    EXPECT_NEAR(m.apparent_diameter / syzygy::rad_per_arcsec,
                2 * std::asin(1737.4 / distance_km) / syzygy::rad_per_arcsec, 0.01);
  }
}

TEST(MoonTonight, NamesAndBadInstants) {
  EXPECT_STREQ(syzygy::moon_phase_text(MoonPhaseName::waxing_gibbous), "waxing gibbous");
  EXPECT_STREQ(syzygy::moon_phase_text(MoonPhaseName::waning_crescent), "waning crescent");
  for (double t : {double(NAN), double(INFINITY), -1e300, 1e300}) {
    const syzygy::MoonTonight m = syzygy::moon_tonight(syzygy::test::series_sky(), syzygy::Instant::from_ut1(t));
    EXPECT_TRUE(std::isnan(m.illuminated)) << t;
    EXPECT_TRUE(std::isnan(m.age_days)) << t;
    EXPECT_TRUE(std::isnan(m.next_principal_jd_ut)) << t;
  }
  // An infinite Delta-T; a NaN one is the library's model.
  EXPECT_TRUE(std::isnan(
      syzygy::moon_tonight(syzygy::test::series_sky(), syzygy::Instant::from_ut1(2460000.5, INFINITY)).illuminated));
  // Far from the present the numbers mean little, but stay in range.
  for (double t : {0.0, 5e6, -5e6}) {
    const syzygy::MoonTonight m = syzygy::moon_tonight(syzygy::test::series_sky(), syzygy::Instant::from_ut1(t));
    EXPECT_GE(m.age_days, 0) << t;
    EXPECT_LT(m.age_days, 31) << t;
  }
}

// On a DE405 kernel, through the lunation of January 2024 every six hours:
// the same phase names, ages and next phases as the series (the lunation's
// published instants to the minute), and elongation, phase angle and
// distance within the series' own errors against DE405 (some 10" in the
// Moon's place, 12 km in its distance).
TEST(MoonTonight, OnAKernelAgreesWithTheSeries) {
  constexpr double delta_t_s = 69.2;
  const double new_moon = jd_ut(2024, 1, 11, 11, 57), next_new_moon = jd_ut(2024, 2, 9, 22, 59);
  for (double t = new_moon + 0.01; t < next_new_moon; t += 0.25) {
    SCOPED_TRACE(testing::Message() << "JD " << std::to_string(t));
    const syzygy::MoonTonight k =
        syzygy::moon_tonight(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(t, delta_t_s));
    const syzygy::MoonTonight s =
        syzygy::moon_tonight(syzygy::test::series_sky(), syzygy::Instant::from_ut1(t, delta_t_s));
    EXPECT_NEAR(k.previous_new_moon_jd_ut, new_moon, 1 * minute);
    EXPECT_NEAR(k.age_days, s.age_days, 1 * minute);
    EXPECT_EQ(k.next_principal, s.next_principal);
    EXPECT_NEAR(k.next_principal_jd_ut, s.next_principal_jd_ut, 1 * minute);
    // The names differ only where an edge of a window lies within the
    // sources' minute.
    if (k.phase != s.phase) {
      const double edge = std::fmod(std::fabs(k.next_principal_jd_ut - t), 1.0);
      EXPECT_NEAR(std::min(edge, 1 - edge), 0.5, 2 * minute);
    }
    EXPECT_NEAR(k.elongation / deg, s.elongation / deg, 0.005);
    EXPECT_NEAR(k.phase_angle / deg, s.phase_angle / deg, 0.005);
    EXPECT_NEAR(k.illuminated, s.illuminated, 5e-5);
    EXPECT_NEAR(k.distance_km, s.distance_km, 15);
  }
  // The library's Delta-T gives the same to well under a second.
  const double t = jd_ut(2024, 1, 20, 6, 30);
  EXPECT_NEAR(syzygy::moon_tonight(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(t)).age_days,
              syzygy::moon_tonight(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(t, delta_t_s)).age_days,
              1.0 / 86400);
}

// An instant whose last new moon lies before the kernel's start: the kernel's
// error, not an answer from the series; non-finite instants give NaN.
TEST(MoonTonight, OnAKernelOutsideItsSpan) {
  const auto& k = syzygy::test::de405_kernel();
  EXPECT_THROW(syzygy::moon_tonight(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(k.first_jd + 1)),
               syzygy::EphemerisError);
  EXPECT_THROW(syzygy::moon_tonight(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(k.last_jd + 40)),
               syzygy::EphemerisError);
  EXPECT_TRUE(std::isnan(syzygy::moon_tonight(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(NAN)).illuminated));
}

}  // namespace
