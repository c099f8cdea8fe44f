#pragma once
// Test helper: times far outside every theory's range, and the check that a
// routine called with them returns at once with finite or NaN results.

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace syzygy::test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

/// The mean obliquity of the ecliptic at J2000.0 (84381.448"), radians: an
/// ordinary value for the routines that also take one.
inline constexpr double j2000_obliquity = 0.40909280422232897;

/// Julian centuries from J2000.0: a million centuries and beyond, and the
/// three non-finite values.
inline constexpr double extreme_centuries[] = {1e6, -1e6, 1e8, -1e8, 1e10, -1e10,
                                               1e300, -1e300, nan, inf, -inf};

/// The Julian Day T centuries from J2000.0.
inline double jd_of(double T) { return 2451545.0 + 36525.0 * T; }

/// Calls outputs(T) for every extreme T; outputs returns the routine's results.
/// Each call must return within a second (a loop that creeps by 2pi through
/// 1e17 radians does not). A non-finite T must give no finite result; up to
/// 1e10 centuries every result is finite or NaN (beyond, a polynomial in T may
/// overflow to an infinity).
template <class F>
void expect_bounded(const char* routine, F outputs) {
  for (const double T : extreme_centuries) {
    SCOPED_TRACE(testing::Message() << routine << " at T = " << T);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> out = outputs(T);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 1.0);
    for (std::size_t k = 0; k < out.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "output " << k << " = " << out[k]);
      if (!std::isfinite(T)) {
        EXPECT_FALSE(std::isfinite(out[k]));
      } else if (std::fabs(T) <= 1e10) {
        EXPECT_FALSE(std::isinf(out[k]));
      }
    }
  }
}

}  // namespace syzygy::test
