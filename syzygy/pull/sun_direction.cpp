/*
 * Finds the Sun's apparent topocentric direction from whichever source the sky gives for the Sun.
 * A kernel source goes through apparent_place, with its north-based azimuth turned to the pull's
 * south-based one. Otherwise the series pipeline's result is returned field for field.
 * Out-of-domain times or sites yield the all-NaN direction built first.
 */
#include "syzygy/pull/sun_direction.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "syzygy/observe/place.hpp"

namespace syzygy {

namespace {
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double series_jd_limit = 1.0e9;  // Julian Days the series pipeline accepts: [0, limit)

bool finite_site(const PullSite& site) {
  return std::isfinite(site.latitude) && std::isfinite(site.longitude) && std::isfinite(site.height_m);
}
}  // namespace

SunDirection sun_direction(const Sky& sky, const Instant& at, const PullSite& site) {
  SunDirection d{nan, nan, nan, nan};
  const double jd_ut = at.jd_ut1();
  if (sky.source(body_sun) == PlaceSource::kernel) {
    // A latitude of exactly ±pi/2 passes as the pole; the NaN case is already caught by
    // finite_site.
    if (!std::isfinite(jd_ut) || !finite_site(site) || !(std::abs(site.latitude) <= half_pi)) return d;
    const ApparentPlace p = apparent_place(sky, body_sun, at, Observer{site.latitude, site.longitude, site.height_m});
    return {p.topo_ra, p.topo_dec, azimuth_from_south(p.azimuth), p.altitude};
  }
  // Lets require_covered raise the coverage error before terms() is dereferenced below.
  if (sky.source(body_sun) == PlaceSource::none || !sky.terms()) sky.require_covered(body_sun, at);
  // Written as a negated range so a NaN Julian Day fails too; 1e9 itself is outside.
  if (!(jd_ut >= 0 && jd_ut < series_jd_limit) || !finite_site(site)) return d;
  const SunApparent s = sun_apparent_topocentric(jd_ut, site, *sky.terms());
  return {s.right_ascension, s.declination, s.azimuth, s.altitude};
}

}  // namespace syzygy
