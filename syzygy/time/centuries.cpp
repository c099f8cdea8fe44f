#include "syzygy/time/centuries.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace syzygy {

namespace {
// Delta-T in tenths of a second for 1620, 1622, ..., 1990.
constexpr int delta_t_table[] = {
    1240, 1150, 1060, 980,  910,  850,  790,  740,  700,  650,   // 1620
    620,  580,  550,  530,  500,  480,  460,  440,  420,  400,   // 1640
    370,  350,  330,  310,  280,  260,  240,  220,  200,  180,   // 1660
    160,  140,  130,  120,  110,  100,  90,   90,   90,   90,    // 1680
    90,   90,   90,   90,   100,  100,  100,  100,  100,  110,   // 1700
    110,  110,  110,  110,  110,  110,  110,  120,  120,  120,   // 1720
    120,  120,  130,  130,  130,  130,  140,  140,  140,  150,   // 1740
    150,  150,  150,  160,  160,  160,  160,  160,  170,  170,   // 1760
    170,  170,  170,  170,  170,  170,  160,  160,  150,  140,   // 1780
    137,  131,  127,  125,  125,  125,  125,  125,  125,  123,   // 1800
    120,  114,  106,  96,   86,   75,   66,   60,   57,   56,    // 1820
    57,   59,   62,   65,   68,   71,   73,   75,   77,   78,    // 1840
    79,   75,   64,   54,   29,   16,   -10,  -27,  -36,  -47,   // 1860
    -54,  -52,  -55,  -56,  -58,  -59,  -62,  -64,  -61,  -47,   // 1880
    -27,  0,    26,   54,   77,   105,  134,  160,  182,  202,   // 1900
    212,  224,  235,  239,  243,  240,  239,  239,  237,  240,   // 1920
    243,  253,  262,  273,  282,  291,  300,  307,  314,  322,   // 1940
    331,  340,  350,  365,  383,  402,  422,  445,  465,  485,   // 1960
    505,  522,  538,  549,  558,  569,                           // 1980
};
static_assert(std::size(delta_t_table) == 186);

// Observed Delta-T from 1992 to the end of the Earth-orientation series.
struct ObservedDeltaT {
  double year;     // decimal year at 0h UTC
  double seconds;  // TT - UT1
};
constexpr ObservedDeltaT observed_delta_t[] = {
#include "syzygy/time/delta_t_table.inc"
};
static_assert(std::size(observed_delta_t) >= 12);

// Long-term parabola -20 + 32 u^2 s, u in centuries from 1820.
double long_term_delta_t(double y) {
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u;
}

// Years over which the extrapolation blends into the long-term parabola.
constexpr double blend_years = 100;
// Years before the last observation over which its rate is measured: short,
// since the Earth's rate changes from one decade to the next.
constexpr double trend_years = 3;

// Observed Delta-T at year y (within the observed table), linear between entries.
double observed_at(double y) {
  const auto next = std::upper_bound(std::begin(observed_delta_t), std::end(observed_delta_t), y,
                                     [](double v, const ObservedDeltaT& o) { return v < o.year; });
  if (next == std::end(observed_delta_t)) return observed_delta_t[std::size(observed_delta_t) - 1].seconds;
  const ObservedDeltaT& a = next[-1];
  const ObservedDeltaT& b = next[0];
  return a.seconds + (b.seconds - a.seconds) * (y - a.year) / (b.year - a.year);
}

// After the last observation: the line through it with the mean rate of the
// three years before it, blended into the long-term parabola over blend_years
// by the weight w(t) = t^3 (10 - 15 t + 6 t^2), t = 0..1, whose first and
// second derivatives vanish at both ends. Delta-T and its rate are continuous
// at either join, and the first years follow the observed rate with no added
// curvature (0.03 s in four years).
double extrapolated_delta_t(double y) {
  const ObservedDeltaT& last = observed_delta_t[std::size(observed_delta_t) - 1];
  const double rate = (last.seconds - observed_at(last.year - trend_years)) / trend_years;
  const double line = last.seconds + rate * (y - last.year);
  const double t = (y - last.year) / blend_years;
  const double w = t * t * t * (10 + t * (-15 + 6 * t));
  return line + w * (long_term_delta_t(y) - line);
}
}  // namespace

double julian_centuries(double jd) { return (jd - 2451545.0) * 0.000027378507871321012; }

double delta_t(double T) {
  const double y = 2000 + 100 * T;
  if (std::isnan(y)) return y;
  const ObservedDeltaT& last = observed_delta_t[std::size(observed_delta_t) - 1];
  if (y >= last.year + blend_years) return long_term_delta_t(y);
  if (y >= last.year) return extrapolated_delta_t(y);
  if (y >= observed_delta_t[0].year) return observed_at(y);
  if (y >= 1620) {
    const int i = static_cast<int>((y - 1620) / 2);  // 0..185
    const double f = y / 2 - i - 810;
    const double right = i < 185 ? delta_t_table[i + 1] * 0.1 : observed_delta_t[0].seconds;
    return delta_t_table[i] * 0.1 + (right - delta_t_table[i] * 0.1) * f;
  }
  if (y >= 948) return (67.5 + 22.5 * T) * T + 50.6;
  return (573.36 + 46.5 * T) * T + 2715.6;
}

}  // namespace syzygy
