#include "syzygy/orbits/elements.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/orbits/kepler.hpp"
#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
constexpr double k_gauss = 0.01720209895;        // AU^1.5 per day
constexpr double eps_j2000 = 84381.448 * rad_per_arcsec;  // mean obliquity at J2000.0

void expect_same_elements(const syzygy::OrbitalElements& a, const syzygy::OrbitalElements& b) {
  EXPECT_EQ(a.epoch, b.epoch);
  EXPECT_EQ(a.mean_anomaly, b.mean_anomaly);
  EXPECT_EQ(a.semi_major_axis, b.semi_major_axis);
  EXPECT_EQ(a.mean_motion, b.mean_motion);
  EXPECT_EQ(a.eccentricity, b.eccentricity);
  EXPECT_EQ(a.longitude_of_perihelion, b.longitude_of_perihelion);
  EXPECT_EQ(a.argument_of_perihelion, b.argument_of_perihelion);
  EXPECT_EQ(a.ascending_node, b.ascending_node);
  EXPECT_EQ(a.inclination, b.inclination);
}

TEST(PlanetElements, EarthOrbitInTheEcliptic) {
  syzygy::OrbitalElements el{};
  syzygy::planet_elements(0.7, syzygy::body_earth, syzygy::reference_of_date, el);  // ecliptic of the date
  EXPECT_EQ(el.inclination, 0.0);
  EXPECT_EQ(el.ascending_node, 0.0);
  EXPECT_EQ(el.argument_of_perihelion, el.longitude_of_perihelion);
  syzygy::planet_elements(0.0, syzygy::body_earth, syzygy::reference_j2000, el);  // J2000.0 ecliptic: flat at J2000.0 ...
  EXPECT_EQ(el.inclination, 0.0);
  syzygy::planet_elements(1.0, syzygy::body_earth, syzygy::reference_j2000, el);  // ... and tilting by 0.013 deg per century
  EXPECT_NEAR(el.inclination / rad_per_deg, 0.0130546 - 0.00000931 - 0.000000034, 1e-12);
  // Values at J2000.0 read from the polynomials' constant terms.
  syzygy::planet_elements(0.0, syzygy::body_earth, syzygy::reference_of_date, el);
  EXPECT_NEAR(el.semi_major_axis, 1.000001018, 1e-12);
  EXPECT_NEAR(el.eccentricity, 0.01670862, 1e-12);
  EXPECT_NEAR(el.mean_anomaly / rad_per_deg, 100.466449 - 102.937348, 1e-9);
  EXPECT_NEAR(el.mean_motion, k_gauss / std::pow(1.000001018, 1.5), 1e-15);  // rad/day
}

TEST(PlanetElements, ReferenceCodeSelectsTheSet) {
  for (int body = 1; body <= 8; ++body) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    syzygy::OrbitalElements j2000{}, other{}, of_date{};
    syzygy::planet_elements(1.5, body, 1, j2000);
    for (int reference : {0, 2, 4, -1, 99}) {
      syzygy::planet_elements(1.5, body, reference, other);
      expect_same_elements(other, j2000);
    }
    syzygy::planet_elements(1.5, body, syzygy::reference_of_date, of_date);
    EXPECT_GT(std::fabs(of_date.longitude_of_perihelion - j2000.longitude_of_perihelion),
              1.0 * rad_per_deg);  // 1.5 centuries of general precession is about 2.1 deg
  }
}

TEST(PlanetElements, BothSetsCoincideAtJ2000) {
  // At T = 0 the ecliptic and equinox of the date are those of J2000.0.
  for (int body = 1; body <= 8; ++body) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    syzygy::OrbitalElements of_date{}, j2000{};
    syzygy::planet_elements(0.0, body, syzygy::reference_of_date, of_date);
    syzygy::planet_elements(0.0, body, syzygy::reference_j2000, j2000);
    EXPECT_EQ(of_date.mean_anomaly, j2000.mean_anomaly);
    EXPECT_EQ(of_date.longitude_of_perihelion, j2000.longitude_of_perihelion);
    EXPECT_EQ(of_date.inclination, j2000.inclination);
    if (body != 3) {  // the Earth's node is undefined in its own ecliptic
      EXPECT_EQ(of_date.ascending_node, j2000.ascending_node);
      EXPECT_EQ(of_date.argument_of_perihelion, j2000.argument_of_perihelion);
    }
  }
}

// Heliocentric position from the mean elements, as an ERFA vector (AU).
void from_elements(double T, int body, int reference, double eps, double v[3]) {
  syzygy::RectCoord p{};
  syzygy::planet_position_from_elements(T, body, reference, eps, p);
  v[0] = p.x;
  v[1] = p.y;
  v[2] = p.z;
}

TEST(PlanetPosition, AgreesWithErfaWithinOmittedPerturbations) {
  // The oracle adds periodic perturbations to mean elements of the same origin;
  // the unperturbed orbit misses them. Bounds: largest differences seen 1900-2100
  // (20", 22", 24", 122", 1235", 2651", 3632", 2221" and 2.5e-5 .. 4.4e-3 of the
  // radius), rounded up. Jupiter-Saturn and Uranus-Neptune terms dominate.
  struct Bound { int body; double angle_arcsec, radius_rel; };
  const Bound bounds[] = {{1, 25, 4e-5},   {2, 30, 6e-5},    {3, 30, 6e-5},    {4, 150, 2.5e-4},
                          {5, 1500, 2e-3}, {6, 3000, 5e-3}, {7, 4000, 4e-3}, {8, 2500, 2.5e-3}};
  for (const Bound& b : bounds)
    for (int year = 1900; year <= 2100; year += 2) {
      const double T = (year - 2000) / 100.0 + 0.0137 * b.body;  // spread the phases
      SCOPED_TRACE(testing::Message() << "body " << b.body << ", T = " << T);
      double ref[2][3], v[3], v_date[3], ref_date[3], prec[3][3];
      ASSERT_EQ(eraPlan94(2451545.0, 36525.0 * T, b.body, ref), 0);
      from_elements(T, b.body, 0, eps_j2000, v);
      EXPECT_LT(eraSepp(v, ref[0]) / rad_per_arcsec, b.angle_arcsec);
      EXPECT_LT(std::fabs(eraPm(v) / eraPm(ref[0]) - 1.0), b.radius_rel);
      // Mean equator and equinox of the date.
      eraPmat76(2451545.0, 36525.0 * T, prec);
      eraRxp(prec, ref[0], ref_date);
      from_elements(T, b.body, 3, eraObl80(2451545.0, 36525.0 * T), v_date);
      EXPECT_LT(eraSepp(v_date, ref_date) / rad_per_arcsec, b.angle_arcsec);
    }
}

TEST(PlanetPosition, OfDateAndJ2000SetsAgreeAfterPrecession) {
  // The two element sets describe one orbit in two frames: precessed back to
  // J2000.0 (IAU 1976) the positions agree to 0.020" at most over 1800-2200.
  for (int body = 1; body <= 8; ++body)
    for (int year = 1800; year <= 2200; year += 5) {
      const double T = (year - 2000) / 100.0;
      SCOPED_TRACE(testing::Message() << "body " << body << ", T = " << T);
      double v[3], v_date[3], back[3], prec[3][3];
      from_elements(T, body, 0, eps_j2000, v);
      from_elements(T, body, 3, eraObl80(2451545.0, 36525.0 * T), v_date);
      eraPmat76(2451545.0, 36525.0 * T, prec);
      eraTrxp(prec, v_date, back);
      EXPECT_LT(eraSepp(v, back) / rad_per_arcsec, 0.03);
    }
}

TEST(OrbitPosition, OrientationMatchesExplicitRotations) {
  // Circular orbit with t at the epoch: the true anomaly is the mean anomaly.
  // Reference: R_x(-eps) R_z(-Omega) R_x(-i) R_z(-omega) applied to (r cos v, r sin v, 0).
  const double eps = 23.44 * rad_per_deg, radius = 1.7;
  for (double i : {0.0, 0.1, 30.0, 95.0, 162.0})
    for (double node : {0.0, 80.0, 250.0})
      for (double omega : {10.0, 200.0})
        for (double v : {-170.0, -45.0, 0.0, 60.0, 135.0}) {
          SCOPED_TRACE(testing::Message() << "i " << i << " node " << node << " omega " << omega
                                          << " v " << v);
          syzygy::OrbitalElements el{0.2, v * rad_per_deg, radius, NAN, 0.001, 0.0, NAN,
                                     omega * rad_per_deg, node * rad_per_deg, i * rad_per_deg};
          syzygy::OrbitFrameConstants c{};
          syzygy::orbit_frame_constants(el, eps, c);
          syzygy::RectCoord p{};
          syzygy::orbit_position(0.2, el, c, p);
          double r[3][3], ref[3];
          double in_plane[3] = {radius * std::cos(v * rad_per_deg), radius * std::sin(v * rad_per_deg), 0.0};
          eraIr(r);
          eraRz(-omega * rad_per_deg, r);
          eraRx(-i * rad_per_deg, r);
          eraRz(-node * rad_per_deg, r);
          eraRx(-eps, r);
          eraRxp(r, in_plane, ref);
          EXPECT_NEAR(p.x, ref[0], 1e-13);  // AU
          EXPECT_NEAR(p.y, ref[1], 1e-13);
          EXPECT_NEAR(p.z, ref[2], 1e-13);
        }
}

TEST(OrbitPosition, DispatchesOnEccentricity) {
  // Each orbit carries only the fields its branch may read; the others are NaN.
  // Perihelion passage at epoch 0.1, observed 0.002 century later, q = 0.5 AU.
  const double q = 0.5, epoch = 0.1, t = 0.102, eps = 23.44 * rad_per_deg;
  struct Case { double e; bool elliptic; const char* what; };
  const Case cases[] = {{1.0 - 1e-7, true, "e just below 1: elliptic"},
                        {1.0, false, "e = 1: parabolic"},
                        {1.0 + 1e-7, false, "e just above 1: near-parabolic series"}};
  syzygy::RectCoord first{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    syzygy::OrbitalElements el{epoch, NAN, NAN, NAN, NAN, c.e, NAN,
                               40 * rad_per_deg, 120 * rad_per_deg, 20 * rad_per_deg};
    if (c.elliptic) {
      el.semi_major_axis = q / (1.0 - c.e);
      el.mean_motion = k_gauss / std::pow(el.semi_major_axis, 1.5);
      el.mean_anomaly = 0.0;
    } else {
      el.perihelion_distance = q;
    }
    syzygy::OrbitFrameConstants k{};
    syzygy::orbit_frame_constants(el, eps, k);
    syzygy::RectCoord p{};
    syzygy::orbit_position(t, el, k, p);
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    const double v = syzygy::true_anomaly_parabolic(t - epoch, q);
    EXPECT_NEAR(std::hypot(p.x, p.y, p.z), 2.0 * q / (1.0 + std::cos(v)), 1e-6);  // AU
    if (&c == cases) first = p;
    // The three orbits differ by 1e-7 in e: their positions all but coincide.
    EXPECT_NEAR(p.x, first.x, 1e-6);
    EXPECT_NEAR(p.y, first.y, 1e-6);
    EXPECT_NEAR(p.z, first.z, 1e-6);
  }
}

TEST(OrbitPosition, PropagatesPlanetaryElements) {
  // Elements of T used at T reproduce the planet's position exactly; carried 40
  // days forward by the mean motion they stay within the elements' own drift
  // (largest for Saturn, 12": its mean motion from a by Kepler's third law is
  // 0.27% below the rate of its mean longitude).
  for (int body = 1; body <= 8; ++body) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    const double T = 0.123, dt = 40.0 / 36525.0;
    syzygy::OrbitalElements el{};
    syzygy::planet_elements(T, body, syzygy::reference_j2000, el);
    syzygy::OrbitFrameConstants c{};
    syzygy::orbit_frame_constants(el, eps_j2000, c);
    syzygy::RectCoord p{}, ref{};
    syzygy::orbit_position(T, el, c, p);
    syzygy::planet_position_from_elements(T, body, syzygy::reference_j2000, eps_j2000, ref);
    EXPECT_EQ(p.x, ref.x);
    EXPECT_EQ(p.y, ref.y);
    EXPECT_EQ(p.z, ref.z);
    syzygy::orbit_position(T + dt, el, c, p);
    syzygy::planet_position_from_elements(T + dt, body, syzygy::reference_j2000, eps_j2000, ref);
    double a[3] = {p.x, p.y, p.z}, b[3] = {ref.x, ref.y, ref.z};
    EXPECT_LT(eraSepp(a, b) / rad_per_arcsec, 20.0);
  }
}

}  // namespace
