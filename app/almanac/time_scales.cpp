// almanac delta-t and time: Delta-T, Julian Days and sidereal times of instants.

#include <cmath>
#include <cstdio>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/sidereal.hpp"

namespace almanac {

namespace {

// Shared by delta-t and time. The sidereal flag adds the JD and GMST/GAST columns to the table
// only; the JSON always carries jd_ut, delta_t_s and both sidereal times. Returns the status that
// collect_times leaves.
int print_times(const Options& opt, bool sidereal) {
  int status = exit_ok;
  const std::vector<double> times = collect_times(opt, 0, status);
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("%-23s  %-24s", "UT", "TT");
    if (sidereal) std::printf("  %-15s  %-15s  %-13s  %-13s", "JD (UT)", "JDE (TT)", "GMST", "GAST");
    std::printf("  %9s\n", "Delta-T s");
  }
  for (double jd : times) {
    const Instant t = instant_from_ut(opt, jd);
    // GMST needs only UT centuries, while apparent sidereal time also needs TT centuries.
    const double T_ut = syzygy::julian_centuries(t.jd_ut1()), T_tt = syzygy::julian_centuries(t.jd_tt());
    const double gmst = syzygy::mean_sidereal_time(T_ut);
    const double gast = syzygy::apparent_sidereal_time(T_ut, T_tt);
    if (opt.json) {
      JsonLine j;
      // Sidereal times are converted from radians to hours and written with 7 decimals.
      j.instant(t, local_zone(opt)).num("jd_ut", t.jd_ut1(), 6).num("delta_t_s", t.delta_t_s(), 2);
      j.num("gmst_h", gmst * syzygy::hours_per_rad, 7).num("gast_h", gast * syzygy::hours_per_rad, 7);
      j.print();
      continue;
    }
    std::printf("%-23s  %-24s", iso_time(t.jd_ut1(), "Z").c_str(), iso_time(t.jd_tt(), "TT").c_str());
    if (sidereal)
      std::printf("  %15.6f  %15.6f  %-13s  %-13s", t.jd_ut1(), t.jd_tt(), hms(gmst, 3).c_str(), hms(gast, 3).c_str());
    std::printf("  %9.2f\n", t.delta_t_s());
  }
  return status;
}
}  // namespace

int cmd_delta_t(const Options& opt) { return print_times(opt, false); }
int cmd_time(const Options& opt) { return print_times(opt, true); }

}  // namespace almanac
