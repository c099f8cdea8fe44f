#pragma once
// The root finder and the maximum finder of the event searches.

#include <cmath>

namespace syzygy::internal {

/// A root of g in [a, b], where ga = g(a) and gb = g(b) have opposite signs
/// (or one is zero), by the Illinois form of regula falsi, until the bracket
/// is no wider than tolerance (in the unit of a and b) or after max_steps
/// evaluations of g.
template <class G>
double find_root(const G& g, double a, double b, double ga, double gb, double tolerance, int max_steps) {
  if (ga == 0) return a;
  if (gb == 0) return b;
  int side = 0;
  for (int step = 0; step < max_steps && b - a > tolerance; ++step) {
    double c = (a * gb - b * ga) / (gb - ga);
    if (!(c > a && c < b)) c = (a + b) / 2;
    const double gc = g(c);
    if (gc == 0) return c;
    if ((gc < 0) == (ga < 0)) {
      a = c;
      ga = gc;
      if (side == -1) gb /= 2;
      side = -1;
    } else {
      b = c;
      gb = gc;
      if (side == 1) ga /= 2;
      side = 1;
    }
  }
  return (a * gb - b * ga) / (gb - ga);
}

/// The instant of the largest value of h in [a, b], by golden-section search,
/// until the bracket is no wider than tolerance; the largest value found is
/// written to best.
template <class H>
double find_maximum(const H& h, double a, double b, double tolerance, double& best) {
  const double r = (std::sqrt(5.0) - 1) / 2;
  double c = b - r * (b - a), d = a + r * (b - a);
  double hc = h(c), hd = h(d);
  while (b - a > tolerance) {
    if (hc > hd) {
      b = d;
      d = c;
      hd = hc;
      c = b - r * (b - a);
      hc = h(c);
    } else {
      a = c;
      c = d;
      hc = hd;
      d = a + r * (b - a);
      hd = h(d);
    }
  }
  best = hc > hd ? hc : hd;
  return hc > hd ? c : d;
}

}  // namespace syzygy::internal
