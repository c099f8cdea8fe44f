// almanac position: apparent geocentric places, and altitude and azimuth at a site.

#include <cmath>
#include <cstdio>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/core/units.hpp"

namespace almanac {

namespace {
constexpr int json_deg_decimals = 6;   // 0.004 arcsec
constexpr int table_arcsec_decimals = 1;
}  // namespace

// Expects BODY followed by one or more times, which collect_times reads from argument 1 on. The
// status that collect_times leaves is what the command returns once all rows are written.
int cmd_position(const Options& opt) {
  if (opt.args.empty()) throw UsageError("position: expects BODY TIME...");
  const int body = body_from_name(opt.args[0], "BODY");
  int status = exit_ok;
  const std::vector<double> times = collect_times(opt, 1, status);
  // Every time is checked against the body, and then against the sky's coverage, before any row is
  // printed. A time that fails therefore never produces a partial table.
  for (double jd : times) check_body_time(body, jd, "TIME", iso_time(jd, "Z"));
  const syzygy::Sky sky = make_sky(opt);
  for (double jd : times) require_covered(sky, opt, body, jd, jd, 0, "TIME");
  // For the Moon, the table shows distance in km instead of AU, and the JSON gains a distance_km
  // key.
  const bool moon = body == moon_body;
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("# %s: apparent geocentric, true equator/ecliptic and equinox of date", body_name(body));
    // With a site, the note about altitude and azimuth continues the same heading line; without
    // one, the line just ends.
    std::printf(opt.site ? "; altitude/azimuth topocentric, no refraction, azimuth from north\n" : "\n");
    // These header widths match the row format below: distance 12, elongation 8, illumination 7
    // and magnitude 5.
    std::printf("%s  %s  %s  %s  %s  %12s  %s  %7s  %5s", col("UT", 23).c_str(),
                col("RA", -12).c_str(), col("Dec", -13).c_str(), col("Lon", -13).c_str(),
                col("Lat", -13).c_str(), moon ? "Dist km" : "Dist AU", col("Elong °", -8).c_str(),
                "Illum", "Mag");
    if (opt.site) std::printf("  %s  %s", col("Alt °", -8).c_str(), col("Az °", -8).c_str());
    if (opt.has_tz) std::printf("  %s", local_column_title(opt).c_str());
    std::printf("\n");
  }
  for (double jd : times) {
    const Instant t = instant_from_ut(opt, jd);
    const Place p = apparent_place(sky, body, t, opt.site);
    if (opt.json) {
      JsonLine j;
      j.str("body", body_name(body)).instant(t, local_zone(opt));
      j.num("ra_deg", p.ra * syzygy::deg_per_rad, json_deg_decimals)
          .num("dec_deg", p.dec * syzygy::deg_per_rad, json_deg_decimals)
          .num("distance_au", p.distance_au, 9)
          .num("lon_deg", p.lon * syzygy::deg_per_rad, json_deg_decimals)
          .num("lat_deg", p.lat * syzygy::deg_per_rad, json_deg_decimals);
      if (moon) j.num("distance_km", p.distance_au * syzygy::km_per_au, 1);
      if (opt.site)
        j.num("alt_deg", p.alt * syzygy::deg_per_rad, 4).num("az_deg", p.az * syzygy::deg_per_rad, 4);
      // Magnitude, elongation and illuminated fraction are left out of the JSON when they are not
      // finite, such as NaN. The key is then absent rather than holding a non-number.
      if (std::isfinite(p.magnitude)) j.num("magnitude", p.magnitude, 2);
      if (std::isfinite(p.elongation)) j.num("elongation_deg", p.elongation * syzygy::deg_per_rad, 4);
      if (std::isfinite(p.illuminated)) j.num("illuminated", p.illuminated, 4);
      j.print();
      continue;
    }
    // The optional buffers start empty, so their columns print blank when a value is not finite;
    // dist is always filled.
    char dist[32], elong[16] = "", illum[16] = "", mag[16] = "";
    // The Moon's distance is printed in km with 1 decimal, any other body's in AU with 8 decimals;
    // both use a width of 12.
    std::snprintf(dist, sizeof dist, moon ? "%12.1f" : "%12.8f",
                  moon ? p.distance_au * syzygy::km_per_au : p.distance_au);
    if (std::isfinite(p.elongation)) std::snprintf(elong, sizeof elong, "%8.3f", p.elongation * syzygy::deg_per_rad);
    if (std::isfinite(p.illuminated)) std::snprintf(illum, sizeof illum, "%7.4f", p.illuminated);
    if (std::isfinite(p.magnitude)) std::snprintf(mag, sizeof mag, "%5.2f", p.magnitude);
    // RA is printed as hours, minutes and seconds with 2 decimals. Dec, Lon and Lat are printed in
    // degrees with 1 decimal of arc-seconds.
    std::printf("%s  %s  %s  %s  %s  %s  %8s  %7s  %5s", col(iso_time(t.jd_ut1(), "Z"), 23).c_str(),
                col(hms(p.ra, 2), -12).c_str(), col(dms(p.dec, table_arcsec_decimals), -13).c_str(),
                col(dms(p.lon, table_arcsec_decimals), -13).c_str(),
                col(dms(p.lat, table_arcsec_decimals), -13).c_str(), dist, elong, illum, mag);
    if (opt.site) std::printf("  %8.3f  %8.3f", p.alt * syzygy::deg_per_rad, p.az * syzygy::deg_per_rad);
    if (opt.has_tz) std::printf("  %s", local_time(opt, t.jd_ut1()).c_str());
    std::printf("\n");
  }
  return status;
}

}  // namespace almanac
