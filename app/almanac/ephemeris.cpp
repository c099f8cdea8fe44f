// almanac: apparent places from the library's theories, and the loading of
// the planetary terms, kept in load_terms alone.

#include "app/almanac/ephemeris.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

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
  syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(*lookup.found, syzygy::TermsCheck::plausible);
  static bool noticed = false;  // a pair without its digest is said once per run
  if (!terms.digest_checked() && !std::exchange(noticed, true))
    std::fprintf(stderr, "almanac: %s\n",
                 syzygy::escape_for_terminal(syzygy::missing_digest_notice(*lookup.found)).c_str());
  return terms;
}

std::optional<syzygy::Ephemeris> load_kernel(const Options& opt) {
  if (opt.ephemeris.empty()) return std::nullopt;
  return syzygy::Ephemeris::load(opt.ephemeris);
}

void check_kernel_covers(const syzygy::Ephemeris& kernel, const Options& opt, int body, double from_jd_ut,
                         double to_jd_ut, double margin_days, const std::string& what) {
  const int code = body == syzygy::body_sun ? syzygy::naif::sun : body == moon_body ? syzygy::naif::moon : body;
  const int codes[] = {code, syzygy::naif::earth, syzygy::naif::earth_moon_barycenter, syzygy::naif::sun,
                       syzygy::naif::moon};
  // The span named in the message (TDB): where every one of these bodies has
  // a segment, the first segment's start to the last one's end.
  double lo = -INFINITY, hi = INFINITY;
  for (const int c : codes) {
    double a = INFINITY, b = -INFINITY;
    for (const syzygy::SpkSegment& s : kernel.segments())
      if (s.target == c) {
        a = std::min(a, s.begin_jd_tdb);
        b = std::max(b, s.end_jd_tdb);
      }
    if (a <= b) {
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    }
  }
  const auto covers = [&](double jd_ut) {
    const Instant t = instant_from_ut(opt, jd_ut);
    try {
      for (const int c : {code, syzygy::naif::earth, syzygy::naif::sun, syzygy::naif::moon})
        kernel.position_km(c, syzygy::naif::solar_system_barycenter, t.jd_ut, t.delta_t_s / syzygy::seconds_per_day);
      return true;
    } catch (const syzygy::EphemerisError&) {
      return false;
    }
  };
  for (const double jd : {from_jd_ut, to_jd_ut}) {
    if (covers(jd - margin_days) && covers(jd + margin_days)) continue;
    // The span in UT: TDB less Delta-T (TDB - TT stays under 2 ms).
    const std::string span = std::isfinite(lo) && std::isfinite(hi)
                                 ? iso_time(instant_from_tt(opt, lo).jd_ut, "Z") + " .. " +
                                       iso_time(instant_from_tt(opt, hi).jd_ut, "Z")
                                 : std::string("no span of all the bodies");
    throw std::runtime_error(what + " " + iso_time(jd, "Z") + ": outside the kernel " + kernel.name() +
                             ", which covers " + span +
                             (margin_days > 0 ? " (a search needs a day or two beyond its range)" : ""));
  }
}

Place apparent_place(const syzygy::PlanetTerms& terms, int body, const Instant& t,
                     const std::optional<Site>& site) {
  return apparent_place(terms, std::nullopt, body, t, site);
}

Place apparent_place(const syzygy::PlanetTerms& terms, const std::optional<syzygy::Ephemeris>& kernel, int body,
                     const Instant& t, const std::optional<Site>& site) {
  std::optional<syzygy::Observer> observer;
  if (site) observer = syzygy::observer_from_degrees(site->latitude_deg, site->longitude_deg, site->height_m);
  const syzygy::ApparentPlace a = kernel ? syzygy::apparent_place(*kernel, body, t.jd_ut, observer, t.delta_t_s)
                                         : syzygy::apparent_place(terms, body, t.jd_ut, observer, t.delta_t_s);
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
