// almanac: apparent places from the library's theories, and the loading of
// the planetary terms, kept in load_terms alone.

#include "app/almanac/ephemeris.hpp"

#include <stdexcept>

#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

constexpr const char* names[] = {"sun",    "mercury", "venus",   "earth",   "mars", "jupiter",
                                 "saturn", "uranus",  "neptune", "pluto",   "moon"};

// Pluto's served years as text, "1885-2099", from the library's span (which
// ends at the start of the year after the last).
std::string pluto_years() {
  syzygy::DateTime first{}, end{};
  syzygy::calendar_from_jd(syzygy::pluto_first_jd, first);
  syzygy::calendar_from_jd(syzygy::pluto_end_jd, end);
  return std::to_string(first.year) + "-" + std::to_string(end.year - 1);
}

}  // namespace

int body_from_name(const std::string& name, const std::string& what) {
  for (int b = 0; b <= moon_body; ++b)
    if (b != syzygy::body_earth && name == names[b]) return b;
  throw UsageError(what + " '" + name +
                   "': not a body (sun moon mercury venus mars jupiter saturn uranus neptune pluto)");
}

void check_body_time(int body, double jd_ut, const std::string& what, const std::string& text) {
  if (body == syzygy::body_pluto && !(jd_ut >= syzygy::pluto_first_jd && jd_ut < syzygy::pluto_end_jd))
    throw UsageError(what + " '" + text + "': Pluto's series serve " + pluto_years() + " only");
}

const char* body_name(int body) { return body >= 0 && body <= moon_body ? names[body] : "?"; }

syzygy::PlanetTerms load_terms(const Options& opt) {
  const syzygy::TermsLookup lookup = syzygy::locate_terms(opt.terms_dir);
  if (!lookup.found)
    throw std::runtime_error("the planetary terms PLANETS.NDX and PLANETS.DAT are in none of " +
                             syzygy::list_folders(lookup.tried) + " (--terms DIR names their folder)");
  return syzygy::PlanetTerms::load(*lookup.found);
}

Place apparent_place(const syzygy::PlanetTerms& terms, int body, const Instant& t,
                     const std::optional<Site>& site) {
  std::optional<syzygy::Observer> observer;
  if (site) observer = syzygy::observer_from_degrees(site->latitude_deg, site->longitude_deg, site->height_m);
  const syzygy::ApparentPlace a = syzygy::apparent_place(terms, body, t.jd_ut, observer, t.delta_t_s);
  Place p{};
  p.lon = a.longitude;
  p.lat = a.latitude;
  p.ra = a.ra;
  p.dec = a.dec;
  p.distance_au = a.distance;
  p.r_au = a.heliocentric.radius;
  p.R_au = a.sun_distance;
  p.alt = a.altitude;
  p.az = a.azimuth;
  p.helio = a.heliocentric;
  p.geo = a.geometric;
  p.earth = a.earth;
  const syzygy::Appearance look = syzygy::appearance(body, a, t.jd_ut, t.delta_t_s);
  p.elongation = look.elongation;
  p.illuminated = look.illuminated;
  p.magnitude = look.magnitude;
  return p;
}

}  // namespace almanac
