/*
 * Computes the pole-tide displacement and gravity change at a site. secular_pole gives the mean
 * pole for the instant. pole_tide subtracts that mean pole from the caller's polar motion to get
 * the wobble and evaluates the closed-form up, south and east terms on geocentric axes. It turns
 * them into the Earth-fixed frame, then onto the WGS84 local axes. Any non-finite input or
 * out-of-range height yields NaN throughout.
 */
#include "syzygy/tides/pole_tide.hpp"

#include <cmath>
#include <limits>

#include "syzygy/tides/internal/site_frame.hpp"

namespace syzygy {

namespace {

constexpr double earth_rotation_rad_s = 7.292115e-5;  // nominal mean angular velocity
constexpr double gravimetric_factor = 1.16;
constexpr double m_per_mm = 1e-3;

}  // namespace

PolePosition secular_pole(double jd_tt1, double jd_tt2) {
  // Julian years from J2000. Subtracting 2451545 from jd_tt1 before adding jd_tt2 keeps precision.
  // Example: jd_tt2 = 7305 gives 20 years, so x = (55 + 33.54) mas = 0.08854 arcsec.
  const double years = ((jd_tt1 - 2451545.0) + jd_tt2) / 365.25;
  return {(55.0 + 1.677 * years) * 1e-3, (320.5 + 3.460 * years) * 1e-3};
}

PoleTide pole_tide(const Vector3& site, double jd_tt1, double jd_tt2, const PolePosition& pole) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PoleTide none{{{nan, nan, nan}, {nan, nan, nan}}, nan};
  const double inputs[] = {site[0], site[1], site[2], jd_tt1, jd_tt2, pole.x_arcsec, pole.y_arcsec};
  for (double v : inputs)
    if (!std::isfinite(v)) return none;
  const tides_internal::Geodetic g = tides_internal::geodetic_from_position(site);
  if (!(g.height >= solid_tide_min_height_m && g.height <= solid_tide_max_height_m)) return none;

  const PolePosition mean = secular_pole(jd_tt1, jd_tt2);
  // m2 is negated because the pole's y axis points toward 90 degrees west.
  const double m1 = pole.x_arcsec - mean.x_arcsec, m2 = -(pole.y_arcsec - mean.y_arcsec);

  // Geocentric colatitude theta and longitude lambda of the site.
  const double r = std::sqrt(tides_internal::dot(site, site));
  const double cos_t = site[2] / r, sin_t = std::hypot(site[0], site[1]) / r;
  const double sl = std::sin(g.longitude), cl = std::cos(g.longitude);
  const double sin2t = 2 * sin_t * cos_t, cos2t = cos_t * cos_t - sin_t * sin_t;
  const double wobble = m1 * cl + m2 * sl;

  // Example: at 45 N on Greenwich with m1 = 0.3, m2 = 0, sin2t = 1 and up = -9.9 mm.
  const double up = -33 * sin2t * wobble * m_per_mm;
  const double south = -9 * cos2t * wobble * m_per_mm;
  const double east = 9 * cos_t * (m1 * sl - m2 * cl) * m_per_mm;

  // Geocentric up, south and east to the Earth-fixed frame.
  const Vector3 rhat{sin_t * cl, sin_t * sl, cos_t};
  const Vector3 shat{cos_t * cl, cos_t * sl, -sin_t};
  const Vector3 ehat{-sl, cl, 0};
  Vector3 d{};
  for (int i = 0; i < 3; ++i) d[i] = up * rhat[i] + south * shat[i] + east * ehat[i];
  // Geocentric and geodetic directions differ, so the local components are projected onto the
  // WGS84 frame.
  const tides_internal::LocalFrame axes = tides_internal::local_frame(g.latitude, g.longitude);

  const double omega2 = earth_rotation_rad_s * earth_rotation_rad_s;
  // rad_per_arcsec turns the arc-second wobble into radians, as the potential formula needs.
  const double gravity = gravimetric_factor * omega2 * r * sin2t * wobble * rad_per_arcsec;
  return {{d, {tides_internal::dot(d, axes.east), tides_internal::dot(d, axes.north), tides_internal::dot(d, axes.up)}},
          gravity};
}

}  // namespace syzygy
