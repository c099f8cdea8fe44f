#include "syzygy/orbits/photometry.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
constexpr double magnitude_factor = 0.9210340372;  // 0.4 ln 10

struct BodyPhotometry {
  double v10;  // magnitude at 1 AU from the Sun and the Earth, zero phase
  double s0;   // semidiameter at 1 AU, arcsec (equatorial)
};
constexpr BodyPhotometry body_photometry[] = {  // by body code 0..9
    {0.0, sun_semidiameter_1au_arcsec},  // the Sun
    {-0.42, 3.36},    // Mercury
    {-4.40, 8.34},    // Venus
    {0.0, 0.0},       // the Earth
    {-1.52, 4.68},    // Mars
    {-9.40, 98.44},   // Jupiter
    {-8.88, 82.73},   // Saturn
    {-7.19, 35.02},   // Uranus
    {-6.87, 33.50},   // Neptune
    {-1.00, 2.07},    // Pluto
};
static_assert(std::size(body_photometry) == 10);
constexpr double jupiter_polar_s0 = 92.06;  // arcsec at 1 AU
constexpr double saturn_polar_s0 = 73.82;   // arcsec at 1 AU

// Cosine of the phase angle from the three sides of the Sun-body-Earth triangle.
double phase_cosine(double r, double R, double delta) {
  return (r * r + delta * delta - R * R) / (2.0 * r * delta);
}
}  // namespace

double phase_angle(double r, double R, double delta) {
  const double c = phase_cosine(r, R, delta);
  if (c < -1.0) return pi;
  if (c > 1.0) return 0.0;
  return std::acos(c);
}

double illuminated_fraction(double r, double R, double delta) {
  return (phase_cosine(r, R, delta) + 1.0) / 2.0;
}

double planet_magnitude(int body, double r, double delta, double i, double delta_u, double b) {
  if (body < 0 || body >= static_cast<int>(std::size(body_photometry)))
    return std::numeric_limits<double>::quiet_NaN();
  const double m = 5.0 * std::log10(r * delta) + body_photometry[body].v10;
  const double id = i * deg_per_rad;
  switch (body) {
    case 1:
      return m + ((0.000002 * id - 0.000273) * id + 0.038) * id;
    case 2:
      return m + 0.0009 * id + 0.000239 * id * id - 0.00000065 * id * id * id;
    case 4:
      return m + 0.016 * id;
    case 5:
      return m + 0.0005 * id;
    case 6: {
      // The ring term uses the angle between the two longitudes, 0..180 degrees,
      // whichever way round the difference was taken, and the tilt's size:
      // the rings brighten Saturn alike whichever face is seen.
      const double du = std::fabs(std::remainder(delta_u, two_pi)) * deg_per_rad;
      const double sb = std::fabs(std::sin(b));
      return m + 0.044 * du + (1.25 * sb - 2.6) * sb;
    }
    default:
      return m;
  }
}

double comet_magnitude(double delta, double r, double g, double kappa) {
  return 5.0 * std::log10(delta) + g + kappa * std::log10(r);
}

double asteroid_magnitude(double r, double delta, double beta, double h, double g) {
  const double t = std::tan(beta / 2.0);
  const double phi1 = std::exp(-3.33 * std::pow(t, 0.63));
  const double phi2 = std::exp(-1.87 * std::pow(t, 1.22));
  return h + 5.0 * std::log10(r * delta) - 2.5 * std::log10((1.0 - g) * phi1 + g * phi2);
}

double semidiameter(int body, double delta, double& polar) {
  if (body < 0 || body >= static_cast<int>(std::size(body_photometry))) {
    polar = std::numeric_limits<double>::quiet_NaN();
    return polar;
  }
  const double s = body_photometry[body].s0 / delta;
  if (body == body_jupiter)
    polar = jupiter_polar_s0 / delta;
  else if (body == body_saturn)
    polar = saturn_polar_s0 / delta;
  else
    polar = s;
  return s;
}

void saturn_polar_semidiameter(double b, double& s) {
  const double cb = std::cos(b);
  s = s * std::sqrt(1.0 - 0.2038 * cb * cb);
}

double magnitude_to_brightness(double m) { return std::exp(-magnitude_factor * m); }

double brightness_to_magnitude(double x) { return std::log(x) / -magnitude_factor; }

double combined_magnitude(double m1, double m2) {
  return brightness_to_magnitude(magnitude_to_brightness(m1) + magnitude_to_brightness(m2));
}

double brightness_ratio(double m1, double m2) {
  return magnitude_to_brightness(m1) / magnitude_to_brightness(m2);
}

double parallactic_angle(double alpha, double delta, double latitude, double sidereal_time) {
  const double h = sidereal_time - alpha;
  return std::atan2(std::sin(h),
                    std::cos(delta) * std::tan(latitude) - std::sin(delta) * std::cos(h));
}

}  // namespace syzygy
