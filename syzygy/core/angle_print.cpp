/*
 * Writes dates and sexagesimal angles to standard output. Each angle printer adds half of the last
 * shown unit before flooring each field, so rounding carries into higher fields; precisions 1 and
 * 3 instead take that half back off and let printf round the single decimal.
 */
#include "syzygy/core/angle_print.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
constexpr const char* degree_sign = "\u00b0";

// Keeps n a valid index into the eight-entry rounding table.
int clamp_precision(int n) { return std::clamp(n, 0, 7); }
}  // namespace

void print_date(const CalendarDate& date) {
  std::printf("%02d/%02.0f/%4d", date.month, std::floor(date.day), date.year);
}

void print_hours(double x, int n) {
  n = clamp_precision(n);
  const double half = rounding_half_units[n];
  // The sign goes out on its own and the magnitude is printed unsigned, so -1.5 h at n = 2 reads
  // "- 1h30m".
  if (x < 0) {
    std::putchar('-');
    x = -x;
  }
  // For 12.5125 h at n = 2: 12.5125 + 0.00833 = 12.52083, giving 12h, then 0.52083 × 60 = 31.25,
  // giving 31m.
  double v = x * hours_per_rad + half;
  if (n == 1) {
    std::printf("%4.1fh", v - half);
    return;
  }
  std::printf("%2.0fh", std::floor(v));
  v = (v - std::floor(v)) * 60;
  if (n == 3) {
    // The half comes back off in minutes; fabs turns a small negative remainder after a carry,
    // such as -0.03 for 12h59m58s, into 0.0.
    std::printf("%4.1fm", std::fabs(v - 60 * half));
    return;
  }
  if (n == 0) return;
  std::printf("%02.0fm", std::floor(v));
  if (n == 2) return;
  v = (v - std::floor(v)) * 60;
  if (n == 4) {
    std::printf("%02.0fs", std::floor(v));
    return;
  }
  // Width n-1 and n-4 decimals: n = 5 prints %04.1f, n = 7 prints %06.3f.
  std::printf("%0*.*fs", n - 1, n - 4, std::fabs(v - 3600 * half));
}

void print_degrees(double x, int n) {
  n = clamp_precision(n);
  const double half = rounding_half_units[n];
  double sign = 1;
  if (x < 0) {
    sign = -1;
    x = -x;
  }
  double v = x * deg_per_rad + half;
  if (n == 1) {
    const double w = v - half;
    std::printf("%+3.1f%s", sign < 0 ? -w : w, degree_sign);
    return;
  }
  // A negative angle under one degree has a zero whole part that would print as "+0", so the minus
  // is written by hand: -0.5° at n = 2 gives " -0°30'".
  if (sign < 0 && int_part(v) == 0)
    std::printf(" -0%s", degree_sign);
  else
    std::printf("%+3.0f%s", sign < 0 ? int_part(-v) : int_part(v), degree_sign);
  v = (v - std::floor(v)) * 60;
  if (n == 3) {
    std::printf("%04.1f'", std::fabs(v - 60 * half));
    return;
  }
  if (n == 0) return;
  std::printf("%02.0f'", std::floor(v));
  if (n == 2) return;
  v = (v - std::floor(v)) * 60;
  if (n == 4) {
    std::printf("%02.0f\"", std::floor(v));
    return;
  }
  std::printf("%0*.*f\"", n - 1, n - 4, std::fabs(v - 3600 * half));
}

}  // namespace syzygy
