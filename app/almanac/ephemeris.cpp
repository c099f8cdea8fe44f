// almanac: the sky of a run, made from the options (the planetary terms and
// a kernel are loaded here alone), and apparent places from it.

#include "app/almanac/ephemeris.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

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
  if (const syzygy::BodyInfo* b = syzygy::find_body(name)) return b->id;
  // The names the sky knows: the Sun and the Moon first.
  std::string known;
  for (const bool lights : {true, false})
    for (const syzygy::BodyInfo& b : syzygy::known_bodies())
      if ((b.kind == syzygy::BodyKind::sun || b.kind == syzygy::BodyKind::moon) == lights)
        known.append(known.empty() ? "" : " ").append(b.key);
  throw UsageError(what + " '" + name + "': not a body (" + known + ")");
}

void check_body_time(int body, double jd_ut, const std::string& what, const std::string& text) {
  if (body == syzygy::body_pluto && !(jd_ut >= syzygy::pluto_first_jd && jd_ut < syzygy::pluto_end_jd))
    throw UsageError(what + " '" + text + "': Pluto's series serve " + pluto_years() + " only");
}

const char* body_name(int body) {
  const syzygy::BodyInfo* b = syzygy::find_body(body);
  return b ? b->key.data() : "?";  // the table's keys are string literals
}

syzygy::PlanetTerms load_terms(const Options& opt) {
  const syzygy::front_end::TermsFolder where = syzygy::front_end::find_terms_folder(opt.terms_dir);
  if (!where.folder)
    throw std::runtime_error("the planetary terms PLANETS.NDX and PLANETS.DAT are in none of " +
                             where.tried + " (--terms DIR names their folder)");
  syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(*where.folder, syzygy::TermsCheck::plausible);
  if (!terms.digest_checked())  // a pair without its digest is said once per run
    if (const auto notice = syzygy::front_end::first_digest_notice(*where.folder))
      syzygy::front_end::print_diagnostic("almanac", *notice);
  return terms;
}

syzygy::Sky make_sky(const Options& opt, Needs needs) {
  if (!opt.ephemeris.empty()) {
    syzygy::Ephemeris kernel = syzygy::Ephemeris::load(opt.ephemeris);
    if (!opt.terms_dir.empty()) return syzygy::Sky(std::move(kernel), load_terms(opt));
    return syzygy::Sky(std::move(kernel));
  }
  if (needs == Needs::places) return syzygy::Sky(load_terms(opt));
  return syzygy::Sky();
}

void require_covered(const syzygy::Sky& sky, const Options& opt, int body, double from_jd_ut, double to_jd_ut,
                     double margin_days, const std::string& what) {
  if (!sky.terms() && !sky.kernel()) return;  // the published routines alone, at any instant
  for (const double jd : {from_jd_ut, to_jd_ut}) {
    try {
      sky.require_covered(body, instant_from_ut(opt, jd - margin_days), instant_from_ut(opt, jd + margin_days));
    } catch (const syzygy::CoverageError& e) {
      throw std::runtime_error(what + " " + iso_time(jd, "Z") + ": " + e.reason() +
                               (margin_days > 0 ? " (a search needs a day or two beyond its range)" : ""));
    }
  }
}

Place apparent_place(const syzygy::Sky& sky, int body, const Instant& t, const std::optional<Site>& site) {
  std::optional<syzygy::Observer> observer;
  if (site) observer = syzygy::observer_from_degrees(site->latitude_deg, site->longitude_deg, site->height_m);
  const syzygy::ApparentPlace a = syzygy::apparent_place(sky, body, t, observer);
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
  const syzygy::Appearance look = syzygy::appearance(body, a, t);
  p.elongation = look.elongation;
  p.illuminated = look.illuminated;
  p.magnitude = look.magnitude;
  return p;
}

}  // namespace almanac
