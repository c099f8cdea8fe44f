/*
 * Computes heliocentric positions from loaded term slots: the raw L, B and R series sums, their
 * FK5-corrected form, and a dispatch that sends Pluto to its own series instead.
 */
#include "syzygy/ephem/planets.hpp"

#include <limits>

#include "syzygy/ephem/pluto.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"

namespace syzygy {

void terms_series_sums(int body, double T, SphericalCoord& sums) {
  const TermSlotView slot = term_slot(body);
  // A slot with no terms loaded, or any body outside 0..8, yields NaN in all three coordinates.
  if (slot.terms == nullptr) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sums = {nan, nan, nan};
    return;
  }
  sums = term_series_sums(*slot.index, slot.terms, T);
}

void terms_heliocentric(int body, double T, SphericalCoord& result) {
  SphericalCoord s;
  terms_series_sums(body, T, s);
  result = fk5_heliocentric(s, T);
}

void body_heliocentric(int body, double T, SphericalCoord& result) {
  if (body == body_pluto) {
    pluto_heliocentric(T, result);
    return;
  }
  terms_heliocentric(body, T, result);  // NaN outside 0..8
}

}  // namespace syzygy
