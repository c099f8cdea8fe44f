#include "syzygy/events/phenomena_search.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/events/internal/root_find.hpp"
#include "syzygy/observe/place.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double time_tolerance = 1e-6;  // days (0.086 s)
constexpr int max_steps = 100;           // of a refinement
// Half-width (days) of the differences that give the rate of the longitude at
// a station: small enough that the third derivative moves the root by under a
// second, large enough that rounding of the longitude (1e-15 radian) does not.
constexpr double rate_half_width = 0.01;

// Sampling step (days). Each function sampled, the longitude from the Sun,
// the elongation and the planet's rate, has at most one root or extremum of a
// kind within three steps: Mercury's retrograde arc lasts at least 19 days and
// its conjunctions come at least 40 days apart; Venus's arc lasts 40 days,
// Mars's 60, the outer planets' four months and more.
double sample_step(BodyId planet) {
  if (planet == body_mercury) return 2;
  if (planet == body_venus || planet == body_mars) return 4;
  return 8;
}

struct Sample {
  double t;           // days, UT
  double from_sun;    // planet's apparent longitude less the Sun's, (-pi, pi]
  double elongation;  // angular distance from the Sun, [0, pi]
  double longitude;   // planet's apparent longitude, [0, 2pi)
  bool nearer;        // the planet nearer than the Sun
};

// The planet's track on a source of apparent places: place(t) gives the
// planet's geocentric apparent place at t (UT).
template <class Place>
class Track {
 public:
  explicit Track(const Place& place) : place_(place) {}

  Sample at(double t) const {
    const ApparentPlace p = place_(t);
    Sample s;
    s.t = t;
    s.from_sun = reduce_pm_pi(p.longitude - p.sun_longitude);
    s.elongation = std::acos(std::clamp(std::sin(p.latitude) * std::sin(p.sun_latitude) +
                                            std::cos(p.latitude) * std::cos(p.sun_latitude) * std::cos(s.from_sun),
                                        -1.0, 1.0));
    s.longitude = p.longitude;
    s.nearer = p.distance < p.sun_distance;
    return s;
  }

  // The planet's rate in longitude (radians per day) at t.
  double rate(double t) const {
    return reduce_pm_pi(at(t + rate_half_width).longitude - at(t - rate_half_width).longitude) /
           (2 * rate_half_width);
  }

 private:
  const Place& place_;
};

// A root of g in [a, b] to time_tolerance.
template <class G>
double find_root(const G& g, double a, double b, double ga, double gb) {
  return internal::find_root(g, a, b, ga, gb, time_tolerance, max_steps);
}

// The largest value of h in [a, b], by golden-section search: its instant.
template <class H>
double find_maximum(const H& h, double a, double b) {
  double best;
  return internal::find_maximum(h, a, b, time_tolerance, best);
}

// The phenomena of planet in [from_jd_ut, to_jd_ut) on the places place gives.
template <class Place>
std::vector<PlanetPhenomenon> search(const Place& place, BodyId planet, double from_jd_ut, double to_jd_ut) {
  std::vector<PlanetPhenomenon> out;
  if (planet < body_mercury || planet > body_neptune || planet == body_earth || !std::isfinite(from_jd_ut) ||
      !std::isfinite(to_jd_ut) || !(from_jd_ut < to_jd_ut) || to_jd_ut - from_jd_ut > phenomena_max_range_days)
    return out;
  const bool inner = planet <= body_venus;
  const Track<Place> track(place);
  const double step = sample_step(planet);
  const auto add = [&](PhenomenonEvent e, double t, double elongation) {
    if (t >= from_jd_ut && t < to_jd_ut) out.push_back({e, t, elongation});
  };

  // Samples k = 0..n, from two steps before the range to two after it, taken
  // in turn: three at a time (prev, a, b = k - 1, k, k + 1) is all the search
  // looks at, so its memory does not grow with the range.
  const long n = static_cast<long>(std::ceil((to_jd_ut - from_jd_ut) / step)) + 4;
  const auto sample = [&](long k) { return track.at(from_jd_ut + (static_cast<double>(k) - 2) * step); };
  Sample prev{}, a{}, b = sample(0);
  for (long i = 0; i < n; ++i) {
    prev = a;
    a = b;
    b = sample(i + 1);
    // Conjunctions: the longitude from the Sun changes sign by a small step;
    // oppositions: it wraps through 180 degrees.
    if ((a.from_sun < 0) != (b.from_sun < 0)) {
      const bool opposition = std::fabs(b.from_sun - a.from_sun) > pi;
      const double offset = opposition ? pi : 0;
      const auto g = [&](double t) { return reduce_pm_pi(track.at(t).from_sun - offset); };
      const double t = find_root(g, a.t, b.t, reduce_pm_pi(a.from_sun - offset), reduce_pm_pi(b.from_sun - offset));
      PhenomenonEvent e = PhenomenonEvent::opposition;
      if (!opposition)
        e = !inner ? PhenomenonEvent::conjunction
            : track.at(t).nearer ? PhenomenonEvent::inferior_conjunction
                                 : PhenomenonEvent::superior_conjunction;
      add(e, t, nan);
    }
    if (i == 0 || i + 1 == n) continue;  // prev unset, or b the last sample
    // Greatest elongations: a sample above both neighbours.
    if (inner && a.elongation > prev.elongation && a.elongation >= b.elongation) {
      const auto h = [&](double t) { return track.at(t).elongation; };
      const double t = find_maximum(h, prev.t, b.t);
      const Sample m = track.at(t);
      add(m.from_sun > 0 ? PhenomenonEvent::greatest_eastern_elongation
                         : PhenomenonEvent::greatest_western_elongation,
          t, m.elongation);
    }
    // Stations: the steps' changes in longitude, which stand for the rate at
    // their midpoints, change sign.
    const double before = reduce_pm_pi(a.longitude - prev.longitude);
    const double after = reduce_pm_pi(b.longitude - a.longitude);
    if ((before < 0) != (after < 0)) {
      double lo = prev.t + step / 2, hi = a.t + step / 2;
      double rlo = track.rate(lo), rhi = track.rate(hi);
      if ((rlo < 0) == (rhi < 0)) {  // the station within rounding of a midpoint: widen
        lo -= step;
        hi += step;
        rlo = track.rate(lo);
        rhi = track.rate(hi);
      }
      if ((rlo < 0) == (rhi < 0)) continue;
      const auto g = [&](double t) { return track.rate(t); };
      const double t = find_root(g, lo, hi, rlo, rhi);
      add(after < 0 ? PhenomenonEvent::retrograde_station : PhenomenonEvent::direct_station, t, nan);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const PlanetPhenomenon& x, const PlanetPhenomenon& y) { return x.jd_ut < y.jd_ut; });
  return out;
}

}  // namespace

std::vector<PlanetPhenomenon> planet_phenomena(const Sky& sky, BodyId planet, const Instant& from, const Instant& to) {
  const auto place = [&](double t) { return apparent_place(sky, planet, from.at_ut1(t)); };
  return search(place, planet, from.jd_ut1(), to.jd_ut1());
}

}  // namespace syzygy
