// almanac eclipses: solar and lunar eclipses in [FROM, TO), at greatest eclipse;
// with --site, each one as seen from the site: a solar eclipse's contacts,
// maximum, magnitude and obscuration and the Sun's place at each, a lunar
// eclipse's contacts and the Moon's place at each.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

// Used by angle and json_contacts to turn radians into degrees.
constexpr double deg_per_rad = 180 / 3.14159265358979323846;

// One contact: its name in the table, its JSON key and the instant.
struct Contact {
  const char* name;
  // JSON prefix: json_contacts derives the _local, _altitude and _azimuth keys from it.
  const char* key;
  syzygy::HorizonInstant at;
};

// Altitude (degrees, signed) and azimuth (degrees) text, or blanks.
std::string angle(double radians, const char* format) {
  // A NaN angle gives empty text, so col pads the column with blanks. The 16 bytes hold "+90.0°"
  // with its two-byte degree sign.
  if (!std::isfinite(radians)) return "";
  char text[16];
  std::snprintf(text, sizeof text, format, radians * deg_per_rad);
  return text;
}

// The site's circumstances under the eclipse's row: a summary line, then,
// unless the body is down throughout, one line per contact that happens.
void print_local(const Options& opt, const std::string& summary, const char* body, const Contact* contacts,
                 int count, bool visible) {
  std::printf("    %s\n", summary.c_str());
  if (!visible) return;
  // The header widths 16, 23, -8 and -6 match those of each contact line below.
  std::string head = "    " + col("", 16) + "  " + col("UT", 23) + "  " + col(std::string(body) + " alt", -8) +
                     "  " + col("az", -6);
  if (opt.has_tz) head += "  " + local_column_title(opt);
  std::printf("%s\n", head.c_str());
  for (int i = 0; i < count; ++i) {
    const Contact& c = contacts[i];
    // A contact with a NaN time does not happen at the site. It is left out of the table but still
    // written as null in JSON.
    if (!std::isfinite(c.at.jd_ut)) continue;
    std::string line = "    " + col(c.name, 16) + "  " + col(iso_time(c.at.jd_ut, "Z"), 23) + "  " +
                       col(angle(c.at.altitude, "%+.1f°"), -8) + "  " + col(angle(c.at.azimuth, "%.1f°"), -6);
    if (opt.has_tz) line += "  " + local_time(opt, c.at.jd_ut);
    std::printf("%s\n", line.c_str());
  }
}

// The contacts as JSON keys: KEY (UT), with --tz KEY_local (ISO local time
// with its offset), KEY_altitude and KEY_azimuth (degrees); null when the
// contact does not happen.
void json_contacts(const Options& opt, JsonLine& j, const Contact* contacts, int count) {
  for (int i = 0; i < count; ++i) {
    const Contact& c = contacts[i];
    const std::string key = c.key;
    const bool happens = std::isfinite(c.at.jd_ut);
    // Keys of a contact that does not happen are still written, as null, so every record for an
    // eclipse type has the same key set.
    if (happens) j.str(c.key, iso_time(c.at.jd_ut, "Z")); else j.null(c.key);
    if (opt.has_tz) {
      if (happens) j.str((key + "_local").c_str(), zone(opt).iso_local(c.at.jd_ut));
      else j.null((key + "_local").c_str());
    }
    // Always written: a NaN altitude or azimuth becomes null through num.
    j.num((key + "_altitude").c_str(), c.at.altitude * deg_per_rad, 2);
    j.num((key + "_azimuth").c_str(), c.at.azimuth * deg_per_rad, 2);
  }
}

}  // namespace

int cmd_eclipses(const Options& opt) {
  // Exactly FROM and TO; parse_range relies on that.
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  const syzygy::Ut1Source delta_t = time_source(opt);
  std::optional<syzygy::Observer> site;
  // Places at a site need the terms or a kernel; the eclipses alone, neither.
  const syzygy::Sky sky = make_sky(opt, opt.site ? Needs::places : Needs::events);
  // Checked before the search, so a span outside coverage fails before any eclipse is computed.
  require_covered(sky, opt, moon_body, from, to, 2, "FROM or TO");
  const std::vector<syzygy::EclipseEvent> events =
      syzygy::eclipses_between(sky, instant_from_ut(opt, from), instant_from_ut(opt, to));
  // The observer is needed only for the per-site circumstances computed in the loop.
  if (opt.site)
    site = syzygy::observer_from_degrees(opt.site->latitude_deg, opt.site->longitude_deg, opt.site->height_m);
  if (!opt.json) {
    if (site)
      std::printf("# Seen from %s, %.0f m: altitudes of the centre without refraction, "
                  "azimuths from the north\n",
                  site_text(*opt.site).c_str(), opt.site->height_m);
    print_event_header(opt, "Eclipse        Kind       Magnitude");
  }
  for (const syzygy::EclipseEvent& e : events) {
    // Greatest eclipse is given as a JDE. Converting through time_source makes the UT column
    // follow --delta-t.
    const Instant t = instant_from_tt(opt, e.jde);
    const char* event = e.solar ? "solar eclipse" : "lunar eclipse";
    // An all-NaN placeholder: it fills every contact when --site is absent or the event is of the
    // other type, and shows as blanks or null.
    const syzygy::HorizonInstant none{NAN, NAN, NAN};
    std::optional<syzygy::LocalSolarEclipse> sun;
    std::optional<syzygy::LocalLunarEclipse> moon;
    // At most one of sun and moon is set for each event, according to e.solar; without --site both
    // stay empty.
    if (site && e.solar) sun = syzygy::local_solar_eclipse(sky, e, *site, delta_t);
    if (site && !e.solar) moon = syzygy::local_lunar_eclipse(sky, e, *site, delta_t);
    // The labels for c2 and c3 follow the local kind, naming an annular eclipse's inner contacts
    // "annular" and any other's "total".
    const Contact solar_contacts[] = {
        {"partial begins", "c1", sun ? sun->c1 : none},
        {sun && sun->kind == syzygy::LocalEclipseKind::annular ? "annular begins" : "total begins", "c2",
         sun ? sun->c2 : none},
        {"maximum", "maximum", sun ? sun->maximum : none},
        {sun && sun->kind == syzygy::LocalEclipseKind::annular ? "annular ends" : "total ends", "c3",
         sun ? sun->c3 : none},
        {"partial ends", "c4", sun ? sun->c4 : none},
    };
    const Contact lunar_contacts[] = {
        {"penumbral begins", "p1", moon ? moon->p1 : none},
        {"partial begins", "u1", moon ? moon->u1 : none},
        {"total begins", "u2", moon ? moon->u2 : none},
        {"greatest", "greatest", moon ? moon->greatest : none},
        {"total ends", "u3", moon ? moon->u3 : none},
        {"partial ends", "u4", moon ? moon->u4 : none},
        {"penumbral ends", "p4", moon ? moon->p4 : none},
    };
    if (opt.json) {
      JsonLine j;
      j.str("event", event)
          .str("kind", syzygy::eclipse_kind_text(e.kind))
          .num("magnitude", e.magnitude, 4)
          .instant(t, local_zone(opt));
      if (sun) {
        // Both the solar and the lunar branch write "visibility", but only one of them runs for an
        // event, so the key is never written twice.
        j.str("local_kind", syzygy::local_eclipse_kind_text(sun->kind)).str("visibility", syzygy::eclipse_visibility_text(sun->visibility));
        j.num("local_magnitude", sun->magnitude, 4).num("obscuration", sun->obscuration, 4);
        json_contacts(opt, j, solar_contacts, 5);
      }
      if (moon) {
        j.str("visibility", syzygy::eclipse_visibility_text(moon->visibility));
        json_contacts(opt, j, lunar_contacts, 7);
      }
      j.print();
      continue;
    }
    // mag stays empty for a non-finite magnitude, so %9s fills the column with blanks.
    char text[64], mag[16] = "";
    if (std::isfinite(e.magnitude)) std::snprintf(mag, sizeof mag, "%9.4f", e.magnitude);
    // Field widths 13, 9 and 9, with two-space gaps, line up under the header "Eclipse        Kind
    // Magnitude".
    std::snprintf(text, sizeof text, "%-13s  %-9s  %9s", event, syzygy::eclipse_kind_text(e.kind), mag);
    print_event_row(opt, t, text);
    if (sun) {
      // When the eclipse does not reach the site at all, one line says so and the contact table is
      // skipped.
      if (sun->kind == syzygy::LocalEclipseKind::none) {
        std::printf("    no eclipse here\n");
        continue;
      }
      // This default text remains for not_visible. Otherwise it is replaced by the local kind,
      // magnitude and obscuration.
      char summary[160] = "not visible: the Sun is below the horizon throughout";
      if (sun->visibility != syzygy::EclipseVisibility::not_visible)
        std::snprintf(summary, sizeof summary, "%s here, magnitude %.4f, obscuration %.4f%s",
                      syzygy::local_eclipse_kind_text(sun->kind), sun->magnitude, sun->obscuration,
                      sun->visibility == syzygy::EclipseVisibility::partly
                          ? "; partly visible: the Sun rises or sets during it"
                          : "");
      print_local(opt, summary, "Sun", solar_contacts, 5, sun->visibility != syzygy::EclipseVisibility::not_visible);
    }
    if (moon) {
      const char* summary = moon->visibility == syzygy::EclipseVisibility::not_visible
                                ? "not visible: the Moon is below the horizon throughout"
                            : moon->visibility == syzygy::EclipseVisibility::partly
                                ? "partly visible: the Moon rises or sets during it"
                                : "visible throughout";
      print_local(opt, summary, "Moon", lunar_contacts, 7, moon->visibility != syzygy::EclipseVisibility::not_visible);
    }
  }
  // Failures arrive as exceptions, so reaching this point always means success.
  return exit_ok;
}

}  // namespace almanac
