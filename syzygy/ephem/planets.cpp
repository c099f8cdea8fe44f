#include "syzygy/ephem/planets.hpp"

#include <cmath>
#include <limits>

#include "syzygy/core/math.hpp"
#include "syzygy/ephem/pluto.hpp"
#include "syzygy/ephem/series_sum.hpp"
#include "syzygy/ephem/terms.hpp"

namespace syzygy {

namespace {
constexpr double rad_per_deg = 0.017453292519943295;
constexpr double rad_per_arcsec = 4.84813681109536e-6;
}  // namespace

void terms_series_sums(int body, double T, SphericalCoord& sums) {
  const TermSlotView slot = term_slot(body);
  if (slot.terms == nullptr) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sums = {nan, nan, nan};
    return;
  }
  const double tau = T / 10.0;
  const PeriodicTerm* term = slot.terms;
  double coord[3];
  for (int c = 0; c < 3; ++c) {
    double sum = 0.0, power = 1.0;
    for (int p = 0; p < 6; ++p) {
      const auto count = static_cast<std::size_t>(slot.index->series[6 * c + p].count);
      const double series = series_sum({term, count}, tau);
      term += count;
      sum += series * power;
      power *= tau;
    }
    coord[c] = sum;
  }
  sums = {coord[0], coord[1], coord[2]};
}

void terms_heliocentric(int body, double T, SphericalCoord& result) {
  SphericalCoord s;
  terms_series_sums(body, T, s);
  const double L = reduce_2pi(s.longitude), B = s.latitude;
  // From the dynamical ecliptic and equinox of the series to FK5.
  const double lp = L - (1.397 + 0.00031 * T) * T * rad_per_deg;
  const double cl = std::cos(lp), sl = std::sin(lp);
  result = {L + (-0.09033 + 0.03916 * (cl + sl) * std::tan(B)) * rad_per_arcsec,
            B + 0.03916 * (cl - sl) * rad_per_arcsec, s.radius};
}

void body_heliocentric(int body, double T, SphericalCoord& result) {
  if (body == 9) {
    pluto_heliocentric(T, result);
    return;
  }
  terms_heliocentric(body, T, result);  // NaN outside 0..8
}

}  // namespace syzygy
