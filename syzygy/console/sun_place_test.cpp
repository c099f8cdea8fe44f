#include "syzygy/console/sun_place.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "syzygy/console/ephemeris_state.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
using syzygy::two_pi;

// The pipeline reads the terms files from the working directory: run a block
// of a test from another folder and come back.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(saved_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

// The Sun's apparent geocentric place by ERFA's own chain: geometric Sun from
// the Earth's heliocentric position, aberration from the Earth's barycentric
// velocity, then precession and nutation (1976/1980) to the true equator and
// equinox of date. jd on the scale the caller chooses.
void erfa_sun_apparent(double jd, double& ra, double& dec) {
  double pvh[2][3], pvb[2][3], p[3], pn[3], v[3], ppr[3], rnpb[3][3], q[3], s;
  eraEpv00(jd, 0.0, pvh, pvb);
  eraSxp(-1.0, pvh[0], p);
  eraPn(p, &s, pn);
  eraSxp(ERFA_AULT / ERFA_DAYSEC, pvb[1], v);  // velocity in units of c
  eraAb(pn, v, s, std::sqrt(1 - eraPdp(v, v)), ppr);
  eraPnm80(jd, 0.0, rnpb);
  eraRxp(rnpb, ppr, q);
  eraC2s(q, &ra, &dec);
  ra = eraAnp(ra);
}

syzygy::CalendarDate calendar_of(double jd) {
  syzygy::DateTime t;
  syzygy::calendar_from_jd(jd, t);
  return syzygy::CalendarDate{t.year, t.month, t.day};
}

const std::filesystem::path terms_dir = SYZYGY_TERMS_DIR;

TEST(SunApparentPlace, GeocentricPlaceAgreesWithErfaChain) {
  // An observer at the Earth's centre (latitude 0, height minus one
  // equatorial radius, so rho = 0) leaves the apparent geocentric place.
  // Both sides take the same instant. What separates the two: the Earth's
  // periodic series and their FK5 correction against ERFA's own fit, the frame
  // bias ERFA's chain leaves out (0.02"), the truncated nutation (0.003"), the
  // aberration from mean elements instead of the Earth's true barycentric
  // velocity (0.01"). Largest differences measured over 1900-2100 (every
  // 10.3 days): 0.053" in right ascension (times cos dec), 0.031" in
  // declination. Bound 0.2": well under the 20" of aberration or the 17" of
  // nutation in longitude, so dropping or doubling either is caught.
  syzygy::EphemerisState state;
  state.height = -6378140;
  double worst_ra = 0, worst_dec = 0;
  InDirectory here(terms_dir);
  for (double jd = 2415020.5 + 0.3; jd <= 2488070.5; jd += 10.3) {
    state.calendar = calendar_of(jd);
    syzygy::sun_apparent_place(state);
    ASSERT_EQ(state.rho_cos_phi, 0.0);
    double ra, dec;
    erfa_sun_apparent(jd, ra, dec);
    const double d_ra = std::remainder(state.right_ascension - ra, two_pi) * std::cos(dec) / rad_per_arcsec;
    const double d_dec = (state.declination - dec) / rad_per_arcsec;
    worst_ra = std::max(worst_ra, std::fabs(d_ra));
    worst_dec = std::max(worst_dec, std::fabs(d_dec));
    EXPECT_LT(std::fabs(d_ra), 0.2) << jd;
    EXPECT_LT(std::fabs(d_dec), 0.2) << jd;
  }
  std::printf("Sun vs ERFA: %.3f\" in RA (times cos dec), %.3f\" in dec\n", worst_ra, worst_dec);
}

TEST(SunApparentPlace, DueSouthAtLocalApparentNoon) {
  // The instant of the Sun's upper transit found with ERFA (hour angle zero by
  // Greenwich apparent sidereal time), given to the pipeline as local time.
  // The azimuth must then be 0 to within the models' differences; a zone
  // applied with the wrong sign moves the instant by twice the zone (30 deg
  // of hour angle per two hours).
  struct Site { const char* name; double lat, lon_west, zone_hours; };
  const Site sites[] = {
      {"Paris", 48.8567, -2.3514, 1},
      {"New York", 40.7128, 74.0060, -5},
      {"Tokyo", 35.6762, -139.6503, 9},
      {"Reykjavik", 64.1466, 21.9426, 0},
  };
  struct Day { int y, m, d; };
  const Day days[] = {{1950, 12, 21}, {2024, 3, 20}, {2024, 6, 21}, {2080, 9, 22}};
  InDirectory here(terms_dir);
  double worst = 0;
  for (const Site& site : sites) {
    for (const Day& day : days) {
      SCOPED_TRACE(testing::Message() << site.name << " " << day.y << "-" << day.m << "-" << day.d);
      double djm0, djm;
      ASSERT_EQ(eraCal2jd(day.y, day.m, day.d, &djm0, &djm), 0);
      double jd = djm0 + djm + 0.5 + site.lon_west / 360 - site.zone_hours / 24;
      for (int i = 0; i < 4; ++i) {
        double ra, dec;
        erfa_sun_apparent(jd, ra, dec);
        const double H = eraAnpm(eraGst94(jd, 0.0) - site.lon_west * rad_per_deg - ra);
        jd -= H / two_pi / 1.0027379;
      }
      syzygy::EphemerisState state;
      state.latitude = site.lat * rad_per_deg;
      state.longitude = site.lon_west * rad_per_deg;
      state.time_zone = site.zone_hours / 24;
      state.height = 8;
      state.calendar = calendar_of(jd + state.time_zone);
      syzygy::sun_apparent_place(state);
      // Both sides use the one instant, so only the models differ (0.05" in
      // right ascension, see above), and the azimuth moves up to 3 times
      // faster than the hour angle near the zenith. Largest measured: 0.09".
      // Bound 5".
      EXPECT_NEAR(state.azimuth / rad_per_arcsec, 0.0, 5.0);
      EXPECT_GT(state.altitude, 0.0);
      worst = std::max(worst, std::fabs(state.azimuth) / rad_per_arcsec);
    }
  }
  std::printf("azimuth at local apparent noon: at most %.2f\"\n", worst);
}

TEST(SunApparentPlace, WorksOnStateAloneAndSubtractsZone) {
  // Paris, 2024 June 21 at 13:00 local time, zone +1 h: 12:00 UT, JD 2460483.0.
  syzygy::EphemerisState fresh;
  fresh.latitude = 48.8567 * rad_per_deg;
  fresh.longitude = -2.3514 * rad_per_deg;
  fresh.time_zone = 1.0 / 24;
  fresh.height = 8;
  fresh.calendar = syzygy::CalendarDate{2024, 6, 21 + 13.0 / 24};
  syzygy::EphemerisState used = fresh;
  for (double* f : {&used.t_ut, &used.eps_mean, &used.delta_psi, &used.delta_eps, &used.local_sidereal,
                    &used.rho_cos_phi, &used.rho_sin_phi, &used.right_ascension, &used.declination,
                    &used.azimuth, &used.altitude})
    *f = 123.0;  // leftovers of an earlier record
  used.earth_helio = used.sun_helio = used.sun_from_earth = syzygy::SphericalCoord{1, 2, 3};

  InDirectory here(terms_dir);
  syzygy::sun_apparent_place(fresh);
  syzygy::sun_apparent_place(used);
  syzygy::ephemeris_state() = fresh;
  syzygy::sun_apparent_place();
  const syzygy::EphemerisState& global = syzygy::ephemeris_state();

  EXPECT_NEAR(fresh.t_ut, (2460483.0 - 2451545.0) / 36525, 1e-12);
  for (const syzygy::EphemerisState* s : {static_cast<const syzygy::EphemerisState*>(&used), &global}) {
    EXPECT_EQ(s->t_ut, fresh.t_ut);
    EXPECT_EQ(s->local_sidereal, fresh.local_sidereal);
    EXPECT_EQ(s->right_ascension, fresh.right_ascension);
    EXPECT_EQ(s->declination, fresh.declination);
    EXPECT_EQ(s->azimuth, fresh.azimuth);
    EXPECT_EQ(s->altitude, fresh.altitude);
    EXPECT_EQ(s->sun_helio.radius, 0.0);
  }
  // Near the June solstice, 7 minutes after the transit (11:53 UT): just west
  // of south, about 4 deg.
  EXPECT_NEAR(fresh.declination / rad_per_deg, 23.44, 0.01);
  EXPECT_GT(fresh.azimuth, 2 * rad_per_deg);
  EXPECT_LT(fresh.azimuth, 6 * rad_per_deg);

  // The parallax moves the Sun by at most 8.794" / 0.983 AU.
  syzygy::EphemerisState centre = fresh;
  centre.latitude = 0;
  centre.height = -6378140;
  syzygy::sun_apparent_place(centre);
  const double sep = eraSeps(fresh.right_ascension, fresh.declination, centre.right_ascension,
                             centre.declination);
  EXPECT_GT(sep, 1 * rad_per_arcsec);
  EXPECT_LT(sep, 9 * rad_per_arcsec);
}

TEST(SunApparentPlace, MissingTermsGiveNaN) {
  const auto empty = std::filesystem::path(SYZYGY_TEST_TMPDIR) / "no_terms";
  std::filesystem::create_directories(empty);
  syzygy::EphemerisState state;
  state.latitude = 0.8;
  state.calendar = syzygy::CalendarDate{2024, 6, 21.5};
  state.height = 8;
  {
    InDirectory here(empty);
    testing::internal::CaptureStdout();
    syzygy::sun_apparent_place(state);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr("Index file not found !!!"));
    EXPECT_THAT(out, testing::HasSubstr("Planetary terms file not found !!!"));
  }
  EXPECT_TRUE(std::isnan(state.earth_helio.radius));
  EXPECT_TRUE(std::isnan(state.sun_from_earth.radius));
  EXPECT_TRUE(std::isnan(state.right_ascension));
  EXPECT_TRUE(std::isnan(state.declination));
  EXPECT_TRUE(std::isnan(state.azimuth));
  EXPECT_TRUE(std::isnan(state.altitude));
  // The Earth's orientation does not need the terms.
  EXPECT_TRUE(std::isfinite(state.local_sidereal));
  EXPECT_TRUE(std::isfinite(state.eps_mean));
}

}  // namespace
