// almanac phases: the principal phases of the Moon in [FROM, TO).

#include <cmath>

#include "app/almanac/almanac.hpp"
#include "syzygy/core/constants.hpp"
#include "syzygy/events/phases.hpp"

namespace almanac {

namespace {
constexpr double synodic_month = syzygy::synodic_month_days;
constexpr double mean_new_moon_epoch = syzygy::mean_new_moon_epoch_jde;
constexpr const char* phase_names[] = {"new moon", "first quarter", "full moon", "last quarter"};
}  // namespace

int cmd_phases(const Options& opt) {
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  if (!opt.json) print_event_header(opt, col("Phase", 13));
  // Lunation k runs from its mean new moon; moon_phase gives its quarters, its
  // full moon and the new moon that closes it. Start one lunation early so the
  // first phase at or after FROM is not missed.
  const long long first = static_cast<long long>(std::floor((from - mean_new_moon_epoch) / synodic_month)) - 1;
  const long long last = static_cast<long long>(std::floor((to - mean_new_moon_epoch) / synodic_month)) + 1;
  for (long long k = first; k <= last; ++k) {
    // Half a day after the mean new moon: inside lunation k by the routine's rule.
    const double anchor = mean_new_moon_epoch + synodic_month * static_cast<double>(k) + 0.5;
    for (int phase : {syzygy::phase_first_quarter, syzygy::phase_full_moon, syzygy::phase_last_quarter,
                      syzygy::phase_new_moon}) {
      const Instant t = instant_from_tt(opt, syzygy::moon_phase(anchor, phase));
      if (!(t.jd_ut >= from && t.jd_ut < to)) continue;
      if (opt.json)
        JsonLine().str("event", phase_names[phase]).instant(t).print();
      else
        print_event_row(opt, t, col(phase_names[phase], 13));
    }
  }
  return exit_ok;
}

}  // namespace almanac
