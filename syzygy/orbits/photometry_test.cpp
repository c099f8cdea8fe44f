#include "syzygy/orbits/photometry.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::pi;

TEST(PhaseAngle, TrianglesAndDegenerateCosines) {
  struct Case { double r, R, delta, i_deg, k; const char* what; };
  const Case cases[] = {
      {1.0, std::sqrt(2.0), 1.0, 90.0, 0.5, "right angle at the body"},
      {1.0, std::sqrt(3.0), 1.0, 120.0, 0.25, "isosceles, 120 deg"},
      {2.0, 1.0, 1.0, 0.0, 1.0, "full phase: Earth between Sun and body"},
      {1.0, 2.0, 1.0, 180.0, 0.0, "new phase: body between Sun and Earth"},
      {1.0, 2.0 + 4e-16, 1.0, 180.0, 0.0, "cosine a rounding below -1"},
      {2.0, 1.0 - 4e-16, 1.0, 0.0, 1.0, "cosine a rounding above +1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double i = syzygy::phase_angle(c.r, c.R, c.delta);
    ASSERT_FALSE(std::isnan(i));
    EXPECT_NEAR(i / rad_per_deg, c.i_deg, 1e-9);
    EXPECT_NEAR(syzygy::illuminated_fraction(c.r, c.R, c.delta), c.k, 1e-12);
  }
  // The two degenerate guards return the exact end values.
  EXPECT_EQ(syzygy::phase_angle(1.0, 2.0 + 4e-16, 1.0), pi);
  EXPECT_EQ(syzygy::phase_angle(2.0, 1.0 - 4e-16, 1.0), 0.0);
}

TEST(PlanetMagnitude, PhaseLawsBySelectedBody) {
  // r * delta = 1 unless stated, so the distance term vanishes and each row checks
  // V(1,0) and the phase law; values computed by hand from the coefficients.
  struct Case { int body; double r, delta, i_deg, du_deg, b_deg, m; };
  const Case cases[] = {
      {0, 1.0, 1.0, 50.0, 0.0, 0.0, 0.0},       // the Sun: no phase term
      {1, 1.0, 1.0, 90.0, 0.0, 0.0, 2.2467},    // Mercury: -0.42 + 2.6667
      {2, 1.0, 1.0, 100.0, 0.0, 0.0, -2.57},    // Venus: -4.40 + 0.09 + 2.39 - 0.65
      {3, 1.0, 1.0, 50.0, 0.0, 0.0, 0.0},       // the Earth: none
      {4, 1.0, 1.0, 40.0, 0.0, 0.0, -0.88},     // Mars: -1.52 + 0.64
      {5, 1.0, 1.0, 10.0, 0.0, 0.0, -9.395},    // Jupiter: 0.0005 per degree
      {6, 1.0, 1.0, 5.0, 10.0, 30.0, -9.4275},  // Saturn: 0.44 - 0.9875
      {6, 1.0, 1.0, 5.0, 10.0, -30.0, -9.4275}, // Saturn, southern tilt: the same
      {6, 1.0, 1.0, 5.0, 350.0, 30.0, -9.4275}, // Saturn, delta U past 180: 10 degrees
      {6, 1.0, 1.0, 5.0, -10.0, -30.0, -9.4275},
      {7, 2.0, 5.0, 3.0, 0.0, 0.0, -2.19},      // Uranus: -7.19 + 5 log10 10
      {8, 1.0, 1.0, 2.0, 0.0, 0.0, -6.87},      // Neptune: none
      {9, 40.0, 39.0, 1.0, 0.0, 0.0, -1.0 + 5.0 * std::log10(1560.0)},  // Pluto
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "body " << c.body << ", B " << c.b_deg);
    EXPECT_NEAR(syzygy::planet_magnitude(c.body, c.r, c.delta, c.i_deg * rad_per_deg, c.du_deg * rad_per_deg,
                                         c.b_deg * rad_per_deg),
                c.m, 1e-4);  // magnitudes, a tenth of the last digit computed by hand
  }
}

TEST(SmallBodyMagnitude, CometAndAsteroid) {
  EXPECT_NEAR(syzygy::comet_magnitude(2.0, 10.0, 5.5, 10.0), 5.5 + 5.0 * std::log10(2.0) + 10.0,
              1e-12);
  // Zero phase: both phase functions are 1 and only the distances count.
  EXPECT_NEAR(syzygy::asteroid_magnitude(2.0, 1.5, 0.0, 7.0, 0.15), 7.0 + 5.0 * std::log10(3.0),
              1e-12);
  // beta = 90 deg: Phi1 = exp(-3.33), Phi2 = exp(-1.87), G = 0.15.
  EXPECT_NEAR(syzygy::asteroid_magnitude(2.0, 1.5, 90.0 * rad_per_deg, 7.0, 0.15), 12.5638558, 1e-7);
}

TEST(Semidiameter, EquatorialAndPolar) {
  struct Case { int body; double delta, s, polar; };  // arcsec
  const Case cases[] = {
      {0, 1.0, 959.63, 959.63}, {3, 0.5, 0.0, 0.0},  {4, 0.5, 9.36, 9.36},
      {5, 4.0, 24.61, 23.015},  {6, 10.0, 8.273, 7.382}, {9, 30.0, 0.069, 0.069},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "body " << c.body);
    double polar = NAN;
    EXPECT_NEAR(syzygy::semidiameter(c.body, c.delta, polar), c.s, 1e-12);
    EXPECT_NEAR(polar, c.polar, 1e-12);
  }
}

TEST(Semidiameter, SaturnPolarByRingTilt) {
  double s = 10.0;
  syzygy::saturn_polar_semidiameter(0.0, s);
  EXPECT_NEAR(s, 10.0 * std::sqrt(1.0 - 0.2038), 1e-12);
  for (double b : {90.0 * rad_per_deg, -90.0 * rad_per_deg}) {
    s = 10.0;
    syzygy::saturn_polar_semidiameter(b, s);
    EXPECT_NEAR(s, 10.0, 1e-12);
  }
}

TEST(MagnitudeArithmetic, RatiosAndSums) {
  EXPECT_EQ(syzygy::brightness_to_magnitude(1.0), 0.0);
  EXPECT_NEAR(syzygy::magnitude_to_brightness(5.0), 0.01, 1e-12);  // 5 mag = factor 100
  EXPECT_NEAR(syzygy::brightness_to_magnitude(100.0), -5.0, 1e-9);
  EXPECT_NEAR(syzygy::brightness_ratio(1.0, 6.0), 100.0, 1e-8);
  EXPECT_NEAR(syzygy::brightness_ratio(3.7, 3.7), 1.0, 1e-15);
  EXPECT_NEAR(syzygy::combined_magnitude(2.0, 2.0), 2.0 - 2.5 * std::log10(2.0), 1e-9);
  // A much fainter companion barely changes the total.
  EXPECT_NEAR(syzygy::combined_magnitude(1.0, 21.0), 1.0 - 2.5 * std::log10(1.0 + 1e-8), 1e-12);
  for (double m : {-26.7, -4.4, 0.0, 1.3, 15.0})
    EXPECT_NEAR(syzygy::brightness_to_magnitude(syzygy::magnitude_to_brightness(m)), m, 1e-12);
}

TEST(ParallacticAngle, AgreesWithErfa) {
  // Both are the same spherical-triangle angle; only rounding separates them.
  for (double lat : {-60.0, -20.0, 0.0, 35.0, 52.0, 80.0})
    for (double dec : {-70.0, -10.0, 0.0, 25.0, 60.0})
      for (double ha = -170.0; ha <= 180.0; ha += 25.0) {
        const double lst = 1.3, alpha = lst - ha * rad_per_deg;
        SCOPED_TRACE(testing::Message() << "lat " << lat << " dec " << dec << " ha " << ha);
        const double q = syzygy::parallactic_angle(alpha, dec * rad_per_deg, lat * rad_per_deg, lst);
        const double ref = eraHd2pa(ha * rad_per_deg, dec * rad_per_deg, lat * rad_per_deg);
        EXPECT_NEAR(std::remainder(q - ref, 2.0 * pi), 0.0, 1e-12);
      }
}

}  // namespace
