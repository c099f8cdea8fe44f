#pragma once
// The series sums of the planetary terms and their reduction to FK5, for the
// term cache's slots and for PlanetTerms. Not installed.

#include "syzygy/core/types.hpp"
#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy {

/// A slot of the process-wide term cache: its index record and its terms in
/// file order. terms is nullptr and total 0 when the slot is empty or body is
/// outside 0..8; a filled slot with no terms has a non-null terms. Valid until
/// the slot is loaded, freed or the cache initialised again.
struct TermSlotView {
  const TermIndexRecord* index;
  const PeriodicTerm* terms;
  int total;
};
TermSlotView term_slot(int body);

/// The three series sums of one slot at T (Julian centuries from J2000.0),
/// each S0 + S1 tau + ... + S5 tau^5 with tau = T / 10 (radians, radians, AU),
/// terms taken in file order from terms.
SphericalCoord term_series_sums(const TermIndexRecord& index, const PeriodicTerm* terms, double T);

/// The three series sums of the cache's slot 0..8 at T, as term_series_sums,
/// before any reduction or FK5 correction. NaN in all three for an empty slot
/// or a body outside 0..8.
void terms_series_sums(int body, double T, SphericalCoord& sums);

/// The series sums at T reduced to a heliocentric position and corrected from
/// the dynamical ecliptic and equinox to FK5. NaN stays NaN.
SphericalCoord fk5_heliocentric(const SphericalCoord& sums, double T);

}  // namespace syzygy
