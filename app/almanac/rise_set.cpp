// almanac rise-set: rising, transit and setting of a body at the site, one row
// per local day.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

using syzygy::rad_per_deg;
constexpr double sun_altitude = -0.8333 * rad_per_deg;     // semidiameter and refraction
constexpr double planet_altitude = -0.5667 * rad_per_deg;  // refraction
constexpr double check_tolerance = 1.0 * rad_per_deg;      // a found event's altitude or hour angle
constexpr long long max_days = 36525;               // a century of rows

// The events of one UT day, as Julian Days (UT); NaN when there is none.
struct DayEvents {
  double rise = NAN, transit = NAN, set = NAN;
};

class Finder {
 public:
  Finder(const Options& opt, const syzygy::PlanetTerms& terms, int body)
      : opt_(opt), terms_(terms), body_(body) {}

  // Events of the UT day starting at Julian Day d0 (ending in .5).
  const DayEvents& day(double d0) {
    const long long key = std::llround(d0 - 0.5);
    const auto found = days_.find(key);
    if (found != days_.end()) return found->second;
    return days_[key] = compute(d0);
  }

 private:
  struct Equatorial {
    double ra, dec, h0;
  };

  // Apparent geocentric place at 0h TT of the day starting at d0, and the standard altitude.
  const Equatorial& at_0h_tt(double d0) {
    const long long key = std::llround(d0 - 0.5);
    const auto found = places_.find(key);
    if (found != places_.end()) return found->second;
    const Instant t = instant_from_tt(opt_, d0);
    const Place p = apparent_place(terms_, body_, Instant{d0 - t.delta_t_s / 86400, t.delta_t_s}, std::nullopt);
    return places_[key] = {p.ra, p.dec, standard_altitude(p)};
  }

  double standard_altitude(const Place& p) const {
    if (body_ == syzygy::body_sun) return sun_altitude;
    if (body_ == moon_body)
      return syzygy::moon_standard_altitude(
          std::asin(syzygy::earth_equatorial_radius_km / (p.distance_au * syzygy::km_per_au)));
    return planet_altitude;
  }

  // Geocentric altitude and hour angle (radians) of the body at a UT instant.
  void horizon(double jd_ut, double& altitude, double& hour_angle) {
    const Instant t = instant_from_ut(opt_, jd_ut);
    const Place p = apparent_place(terms_, body_, t, std::nullopt);
    double gmst, gast, az;
    sidereal_times(t, gmst, gast);
    const double theta = gast + opt_.site->longitude_deg * rad_per_deg;
    syzygy::equatorial_to_horizontal(p.ra, p.dec, theta, opt_.site->latitude_deg * rad_per_deg, az, altitude);
    hour_angle = syzygy::reduce_pm_pi(theta - p.ra);
  }

  DayEvents compute(double d0) {
    const Instant t = instant_from_ut(opt_, d0);
    const Equatorial& a = at_0h_tt(d0 - 1);
    const Equatorial& b = at_0h_tt(d0);
    const Equatorial& c = at_0h_tt(d0 + 1);
    double rise, transit, set;
    int flags = 0;
    syzygy::rise_transit_set(t.T_ut(), t.delta_t_s, a.ra, a.dec, b.ra, b.dec, c.ra, c.dec, b.h0,
                             -opt_.site->longitude_deg * rad_per_deg, opt_.site->latitude_deg * rad_per_deg, rise,
                             transit, set, flags);
    DayEvents e;
    // The refinement wraps every event into the day; an event the body does
    // not have that day (the Moon skips one rising or setting a month) comes
    // back about an hour from where the body really is, and is dropped here.
    double altitude, hour_angle;
    const auto in_day = [&](double x) { return x >= 0 && x < syzygy::two_pi; };
    if (in_day(transit)) {
      const double jd = d0 + transit / (syzygy::two_pi);
      horizon(jd, altitude, hour_angle);
      if (std::fabs(hour_angle) < check_tolerance) e.transit = jd;
    }
    if ((flags & (syzygy::rise_set_circumpolar | syzygy::rise_set_never_rises)) == 0) {
      for (const auto& [value, out] : {std::pair{rise, &e.rise}, std::pair{set, &e.set}}) {
        if (!in_day(value)) continue;
        const double jd = d0 + value / (syzygy::two_pi);
        horizon(jd, altitude, hour_angle);
        if (std::fabs(altitude - b.h0) < check_tolerance) *out = jd;
      }
    }
    return e;
  }

  const Options& opt_;
  const syzygy::PlanetTerms& terms_;
  int body_;
  std::map<long long, DayEvents> days_;
  std::map<long long, Equatorial> places_;
};

// The first of the events in [w0, w1) among UT days around it.
double first_in(Finder& finder, double w0, double w1, double DayEvents::*which) {
  double best = NAN;
  const double first_day = std::floor(w0 - 0.5) + 0.5;
  for (double d0 = first_day; d0 < w1; d0 += 1) {
    const double x = finder.day(d0).*which;
    if (x >= w0 && x < w1 && !(best <= x)) best = x;
  }
  return best;
}

}  // namespace

int cmd_rise_set(const Options& opt) {
  expect_args(opt, 2, 3);
  const int body = body_from_name(opt.args[0], "BODY");
  if (!opt.site) throw UsageError("rise-set: needs --site LAT,LON[,HEIGHT_M]");
  const double from = parse_time(opt.args[1], "FROM");
  const double to = opt.args.size() > 2 ? parse_time(opt.args[2], "TO") : NAN;
  if (opt.args.size() > 2 && !(from < to))
    throw UsageError("TO '" + opt.args[2] + "': not after FROM '" + opt.args[1] + "'");
  check_body_time(body, from - 1, "FROM", opt.args[1]);
  // The searches read the body a day either side of the rows.
  if (opt.args.size() > 2)
    check_body_time(body, to + 1, "TO", opt.args[2]);
  else
    check_body_time(body, from + 2, "FROM", opt.args[1]);
  const double zone = opt.tz_hours / 24;
  // The dates of FROM and TO name local days: rows from FROM's day up to,
  // not including, TO's (one row without TO). start: FROM's local midnight (UT).
  const double start = std::floor(from - 0.5) + 0.5 - zone;
  const long long days =
      std::isnan(to) ? 1 : std::max(1LL, static_cast<long long>(std::ceil(to - zone - start)));
  if (days > max_days)
    throw UsageError("TO '" + opt.args[2] + "': more than 36525 days after FROM");
  const syzygy::PlanetTerms terms = load_terms(opt);
  Finder finder(opt, terms, body);
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("# %s at %.4f°N %.4f°E; times %s, to the minute; -- none that day\n",
                body_name(body), opt.site->latitude_deg, opt.site->longitude_deg,
                opt.has_tz ? "local" : "UT");
    std::printf("%-11s  %-5s  %-7s  %-5s\n", "Date", "Rise", "Transit", "Set");
  }
  for (long long n = 0; n < days; ++n) {
    const double w0 = start + static_cast<double>(n), w1 = w0 + 1;
    const double rise = first_in(finder, w0, w1, &DayEvents::rise);
    const double transit = first_in(finder, w0, w1, &DayEvents::transit);
    const double set = first_in(finder, w0, w1, &DayEvents::set);
    const std::string date = iso_date(w0 + zone + 0.25);  // the local date of the row
    if (opt.json) {
      JsonLine j;
      j.str("body", body_name(body)).str("date", date);
      for (const auto& [key, x] : {std::pair{"rise", rise}, std::pair{"transit", transit}, std::pair{"set", set}})
        if (std::isfinite(x)) j.str(key, iso_time(x, "Z")); else j.null(key);
      j.print();
      continue;
    }
    std::printf("%-11s  %-5s  %-7s  %-5s\n", date.c_str(), hh_mm(rise + zone).c_str(),
                hh_mm(transit + zone).c_str(), hh_mm(set + zone).c_str());
  }
  return exit_ok;
}

}  // namespace almanac
