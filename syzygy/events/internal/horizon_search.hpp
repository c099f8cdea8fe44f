#pragma once
// The search behind rise_set_events and rise_set_days, with the altitude as a
// parameter, and the sorting of its crossings into days.

#include <cstddef>
#include <limits>
#include <vector>

#include "syzygy/events/rise_set_search.hpp"

namespace syzygy::internal {

/// The crossings and upper transits in [from, to) (Julian Days, UT1), in time
/// order, and whether the body was above the altitude at from.
struct HorizonSearch {
  std::vector<RiseSetEvent> events;
  bool up_at_start = false;
};

/// The search of rise_set_events against altitude (radians, |altitude| <
/// pi/2, of the geocentric apparent place) in place of the body's standard
/// altitude; NaN keeps the standard one. Places from sky at instants of the
/// source delta_t_s.
HorizonSearch horizon_search(const Sky& sky, BodyId body, const Observer& site, double from, double to,
                             const Ut1Source& delta_t_s, double altitude = std::numeric_limits<double>::quiet_NaN());

/// One row per day (days in time order, not overlapping, covered by the
/// search): the first crossing each way and the first transit within it, and
/// the state when it holds no crossing.
std::vector<RiseSetDay> sort_into_days(const HorizonSearch& search, const std::vector<LocalDay>& days);

/// How many of days, from the first, are usable: finite, non-empty, each
/// beginning no earlier than the previous one ends, and all within 400 years
/// of the first one's beginning.
std::size_t usable_days(const std::vector<LocalDay>& days);

}  // namespace syzygy::internal
