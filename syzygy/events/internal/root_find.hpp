#pragma once
// The root finder of the event searches.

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

}  // namespace syzygy::internal
