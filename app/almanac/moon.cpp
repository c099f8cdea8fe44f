// almanac moon: the Moon as a person sees it at each TIME: the name of its
// phase, the lit fraction of its disk, its age, elongation, distance and
// apparent diameter, the next four principal phases and, at a site, where it
// stands and when it next rises and sets.

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t principal_phases_shown = 4;
constexpr double arcsec_per_rad = 1 / syzygy::rad_per_arcsec;
// The next four principal phases lie within 30 days; the window leaves room.
constexpr double phase_window_days = 40;
// The next rising or setting: within a day and a bit at most latitudes; near
// the poles the Moon may stay up or down for two weeks.
constexpr double rise_set_window_days = 32;
// The last new moon lies within a synodic month before an instant.
constexpr double last_new_moon_window_days = 31;

constexpr const char* principal_names[] = {"new moon", "first quarter", "full moon", "last quarter"};
constexpr const char* principal_keys[] = {"next_new_moon", "next_first_quarter", "next_full_moon",
                                          "next_last_quarter"};

struct MoonReport {
  syzygy::MoonTonight m;
  std::vector<syzygy::PhaseEvent> phases;  // the next four, in time order
  double altitude = nan, azimuth = nan;    // radians, topocentric, no refraction
  double rise = nan, set = nan;            // Julian Days (UT), the first after the instant
};

// The report at the instant t from the sky.
MoonReport report_at(const syzygy::Sky& sky, const std::optional<syzygy::Observer>& site, const Instant& t) {
  const double jd_ut = t.jd_ut1();
  MoonReport r;
  r.m = syzygy::moon_tonight(sky, t);
  const std::vector<syzygy::PhaseEvent> phases =
      syzygy::moon_phases_between(sky, t, t.at_ut1(jd_ut + phase_window_days));
  for (const syzygy::PhaseEvent& e : phases) {
    if (!(e.jd_ut > jd_ut)) continue;  // strictly after the instant
    r.phases.push_back(e);
    if (r.phases.size() == principal_phases_shown) break;
  }
  if (site) {
    const syzygy::ApparentPlace p = syzygy::apparent_place(sky, syzygy::body_moon, t, site);
    r.altitude = p.altitude;
    r.azimuth = p.azimuth;
    const double to = jd_ut + rise_set_window_days;
    const std::vector<syzygy::RiseSetEvent> events =
        syzygy::rise_set_events(sky, syzygy::body_moon, *site, t, t.at_ut1(to));
    for (const syzygy::RiseSetEvent& e : events) {
      if (!(e.jd_ut > jd_ut)) continue;
      if (e.kind == syzygy::RiseSetKind::rise && std::isnan(r.rise)) r.rise = e.jd_ut;
      if (e.kind == syzygy::RiseSetKind::set && std::isnan(r.set)) r.set = e.jd_ut;
      if (!std::isnan(r.rise) && !std::isnan(r.set)) break;
    }
  }
  return r;
}

const char* phase_text(int phase) {
  return phase >= 0 && phase < 4 ? principal_names[phase] : "?";
}

// JSON: every instant in UT; with --tz, "local" holds each of them in local
// time with its offset, under the same keys ("time" for the TIME itself).
void print_json(const Options& opt, const Instant& t, const MoonReport& r) {
  const syzygy::MoonTonight& m = r.m;
  JsonLine j, local;
  j.str("body", "moon").instant(t);  // UT only: local times go under "local"
  if (opt.has_tz) local.str("time", opt.tz->iso_local(t.jd_ut1()));
  const auto instant = [&](const char* key, double jd_ut) {
    if (!std::isfinite(jd_ut)) {
      j.null(key);
      local.null(key);
      return;
    }
    j.str(key, iso_time(jd_ut, "Z"));
    if (opt.has_tz) local.str(key, opt.tz->iso_local(jd_ut));
  };
  if (std::isfinite(m.illuminated)) j.str("phase", syzygy::moon_phase_text(m.phase)); else j.null("phase");
  j.num("illuminated", m.illuminated, 4)
      .num("age_days", m.age_days, 4)
      .num("elongation_deg", m.elongation * syzygy::deg_per_rad, 4)
      .num("phase_angle_deg", m.phase_angle * syzygy::deg_per_rad, 4)
      .num("distance_km", m.distance_km, 1)
      .num("diameter_arcsec", m.apparent_diameter * arcsec_per_rad, 2);
  instant("previous_new_moon", m.previous_new_moon_jd_ut);
  // The next four principal phases are one of each, keyed by name.
  for (int phase = 0; phase < 4; ++phase) {
    double when = nan;
    for (const syzygy::PhaseEvent& e : r.phases)
      if (e.phase == phase) when = e.jd_ut;
    instant(principal_keys[phase], when);
  }
  if (opt.site) {
    j.num("alt_deg", r.altitude * syzygy::deg_per_rad, 4).num("az_deg", r.azimuth * syzygy::deg_per_rad, 4);
    instant("rise", r.rise);
    instant("set", r.set);
  }
  if (opt.has_tz) j.object("local", local);
  j.print();
}

// An instant's UT text, then its local time with --tz; for NaN (no rising or
// setting within the window searched) "none within 32 days".
std::string when(const Options& opt, double jd_ut) {
  static_assert(rise_set_window_days == 32, "the text below names the window");
  if (!std::isfinite(jd_ut)) return "none within 32 days";
  std::string text = iso_time(jd_ut, "Z");
  if (opt.has_tz) text += "  (local " + local_time(opt, jd_ut) + ")";
  return text;
}

void line(const char* label, const std::string& value) {
  std::printf("%s  %s\n", col(label, 18).c_str(), value.c_str());
}

std::string format(const char* fmt, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

void print_table(const Options& opt, const Instant& t, const MoonReport& r) {
  const syzygy::MoonTonight& m = r.m;
  std::printf("# The Moon at %s (TT %s)", iso_time(t.jd_ut1(), "Z").c_str(), iso_time(t.jd_tt(), "TT").c_str());
  if (opt.has_tz) std::printf(", local %s", local_time(opt, t.jd_ut1()).c_str());
  std::printf("\n");
  line("Phase", std::isfinite(m.illuminated) ? syzygy::moon_phase_text(m.phase) : "unknown");
  line("Illuminated", format("%.1f%% of the disk", 100 * m.illuminated));
  line("Age", format("%.2f days, since the new moon of ", m.age_days) + when(opt, m.previous_new_moon_jd_ut));
  line("Elongation", format("%.2f° from the Sun", m.elongation * syzygy::deg_per_rad));
  line("Distance", format("%.0f km from the Earth's centre", m.distance_km));
  line("Apparent diameter", format("%.1f'", m.apparent_diameter * arcsec_per_rad / 60) +
                                format(" (%.0f\")", m.apparent_diameter * arcsec_per_rad));
  if (opt.site) {
    line("Altitude", format("%.2f° (topocentric, no refraction)", r.altitude * syzygy::deg_per_rad));
    line("Azimuth", format("%.2f° from the north through the east", r.azimuth * syzygy::deg_per_rad));
    // In time order: the one that comes first on top.
    if (r.set < r.rise) {
      line("Next moonset", when(opt, r.set));
      line("Next moonrise", when(opt, r.rise));
    } else {
      line("Next moonrise", when(opt, r.rise));
      line("Next moonset", when(opt, r.set));
    }
  }
  for (std::size_t k = 0; k < r.phases.size(); ++k)
    line(k == 0 ? "Next phases" : "", col(phase_text(r.phases[k].phase), 14) + when(opt, r.phases[k].jd_ut));
}

}  // namespace

int cmd_moon(const Options& opt) {
  int status = exit_ok;
  const std::vector<double> times = collect_times(opt, 0, status);
  const syzygy::Sky sky = make_sky(opt);
  // Each TIME, the window of its next phases (and risings and settings) and
  // its last new moon (the published routine's instant, within a minute of
  // a kernel's) must lie within the sky's span: checked before anything is
  // printed.
  for (double jd : times) {
    const std::string what = "TIME " + iso_time(jd, "Z") + ": ";
    require_covered(sky, opt, moon_body, jd, jd, 0, "TIME");
    require_covered(sky, opt, moon_body, jd, jd + phase_window_days, 1, what + "its next phases need");
    double last_new = nan;
    for (const syzygy::PhaseEvent& e : syzygy::moon_phases_between(
             syzygy::Sky(), instant_from_ut(opt, jd - last_new_moon_window_days), instant_from_ut(opt, jd)))
      if (e.phase == syzygy::phase_new_moon) last_new = e.jd_ut;
    if (std::isfinite(last_new))
      require_covered(sky, opt, moon_body, last_new, last_new, 1, what + "its last new moon needs");
  }
  std::optional<syzygy::Observer> site;
  if (opt.site)
    site = syzygy::observer_from_degrees(opt.site->latitude_deg, opt.site->longitude_deg, opt.site->height_m);
  if (!opt.json) {
    print_time_scale_note(opt);
    const std::string where = opt.site ? "; site " + site_text(*opt.site) : "";
    std::printf("# Geocentric, apparent places of date%s%s\n", where.c_str(),
                sky.kernel() ? ("; kernel " + sky.kernel()->name()).c_str() : "");
  }
  bool first = true;
  for (double jd : times) {
    const Instant t = instant_from_ut(opt, jd);
    const MoonReport r = report_at(sky, site, t);
    if (opt.json) {
      print_json(opt, t, r);
      continue;
    }
    if (!first) std::printf("\n");
    first = false;
    print_table(opt, t, r);
  }
  return status;
}

}  // namespace almanac
