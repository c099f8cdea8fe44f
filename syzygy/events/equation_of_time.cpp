#include "syzygy/events/equation_of_time.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
constexpr double aberration_offset = 9.980316261679174e-05;  // 0.0057183 degrees, radians
}  // namespace

double equation_of_time(double T, double alpha, double epsilon, double delta_psi) {
  const double tau = T / 10;  // Julian millennia
  // The Sun's mean longitude, degrees (tau^3 and tau^4 terms neglected).
  const double L0 =
      280.4664567 + tau * (360007.6982779 + tau * (0.03032028 + tau * (0 - tau * (0 + tau / 1988000))));
  const double E = L0 * rad_per_deg - aberration_offset - alpha + delta_psi * std::cos(epsilon);
  return reduce_pm_pi(E);
}

}  // namespace syzygy
