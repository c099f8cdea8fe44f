/*
 * Loads the nine term slots of an index/terms file pair into one immutable shared value and
 * evaluates them. load opens both files and reads each slot's block in a fixed order, turning each
 * reader fault into a TermsError that names the file. It then checks the pair against the digest
 * file, turns every block into columns and releases the raw terms. After that, series_sums and
 * heliocentric read only the columns. term_series_sums sums a raw block walked in index order, and
 * fk5_heliocentric turns any series sums into FK5 coordinates.
 */
#include "syzygy/ephem/planet_terms.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/series_kernel.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/internal/terms_reader.hpp"
#include "syzygy/ephem/internal/terms_digest.hpp"
#include "syzygy/ephem/internal/series_sum.hpp"
#include "syzygy/ephem/internal/terms_check.hpp"

namespace syzygy {

namespace {

// Returned in all three coordinates for a slot outside 0..8.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Walks the block contiguously in the order L0..L5, B0..B5, R0..R5 and never reads the start
// fields; series p is weighted by tau^p. With T = 1, tau = 0.1, so L = L0 + 0.1 L1 + 0.01 L2 + ….
SphericalCoord term_series_sums(const TermIndexRecord& index, const PeriodicTerm* terms, double T) {
  const double tau = T / 10.0;
  const PeriodicTerm* term = terms;
  double coord[3];
  for (int c = 0; c < 3; ++c) {
    double sum = 0.0, power = 1.0;
    for (int p = 0; p < 6; ++p) {
      const auto count = static_cast<std::size_t>(index.series[6 * c + p].count);
      const double series = series_sum({term, count}, tau);
      term += count;
      sum += series * power;
      power *= tau;
    }
    coord[c] = sum;
  }
  return {coord[0], coord[1], coord[2]};
}

// L is reduced before the correction, but the corrected L is not reduced again, so it can end
// slightly outside [0, 2pi). R passes through unchanged. At T = 0, lp equals L.
SphericalCoord fk5_heliocentric(const SphericalCoord& sums, double T) {
  const double L = reduce_2pi(sums.longitude), B = sums.latitude;
  // From the dynamical ecliptic and equinox of the series to FK5.
  const double lp = L - (1.397 + 0.00031 * T) * T * rad_per_deg;
  const double cl = std::cos(lp), sl = std::sin(lp);
  return {L + (-0.09033 + 0.03916 * (cl + sl) * std::tan(B)) * rad_per_arcsec,
          B + 0.03916 * (cl - sl) * rad_per_arcsec, sums.radius};
}

// One Slots value is shared read-only by every copy of a PlanetTerms.
struct PlanetTerms::Slots {
  std::array<TermBlock, term_slot_count> blocks;  // index records and counts (terms released once laid out)
  std::array<internal::TermColumns, term_slot_count> columns;  // the blocks as columns for the sums
  bool digest_checked = false;  // the pair matched a PLANETS.SUM beside it
};

PlanetTerms PlanetTerms::load(const std::filesystem::path& folder, TermsCheck check) {
  const std::filesystem::path index_path = folder / "PLANETS.NDX";
  const std::filesystem::path terms_path = folder / "PLANETS.DAT";
  const TermsFile index_file = open_terms_file(index_path);
  if (!index_file) throw TermsError(index_path.string() + ": cannot open the index file");
  const TermsFile terms_file = open_terms_file(terms_path);
  if (!terms_file) throw TermsError(terms_path.string() + ": cannot open the planetary terms file");

  // The Earth's slot first: every computation uses it, and a pair from
  // elsewhere is then named by the slot the single-slot readers name.
  constexpr int load_order[term_slot_count] = {slot_earth, 0, 1, 2, 4, 5, 6, 7, 8};
  auto slots = std::make_shared<Slots>();
  // Each slot 0..8 appears in load_order exactly once, with slot 3 moved to the front.
  for (const int slot : load_order) {
    const std::string n = std::to_string(slot);
    std::string fault;
    // The fault text is filled in and used only for the two content faults below.
    switch (read_term_block(index_file.get(), terms_file.get(), slot, check, slots->blocks[slot], &fault)) {
      case TermBlockFault::none:
        break;
      case TermBlockFault::index_too_short:
        throw TermsError(index_path.string() + ": too short for the record of slot " + n);
      case TermBlockFault::negative_count:
        throw TermsError(index_path.string() + ": the record of slot " + n + " has a negative term count");
      case TermBlockFault::negative_start:
        throw TermsError(index_path.string() + ": the record of slot " + n + " has a negative start");
      case TermBlockFault::terms_too_short:
        throw TermsError(terms_path.string() + ": too short for the terms of slot " + n);
      case TermBlockFault::out_of_memory:
        throw TermsError(terms_path.string() + ": out of memory for the terms of slot " + n);
      case TermBlockFault::non_finite_term:
      case TermBlockFault::implausible_terms:
        throw TermsError(terms_path.string() + ": " + term_body_name(slot) + " (body " + n + "): " + fault);
    }
  }
  // Last, so that a pair from elsewhere is named by what is wrong with its content.
  const DigestCheck digest =
      check_terms_digest(index_file.get(), index_path, terms_file.get(), terms_path, folder / terms_digest_name);
  // A digest file that is present but bad aborts the load; a missing one only leaves
  // digest_checked false.
  if (digest.fault) throw TermsError(*digest.fault);
  slots->digest_checked = digest.present;
  // The blocks' terms as columns for the sums, once all are read; the
  // records themselves are not kept.
  for (int slot = 0; slot < term_slot_count; ++slot) {
    // The columns are built while the raw terms are still held, and only then released. term_count
    // still works afterwards because it reads the block's total, not the terms.
    slots->columns[slot] = internal::term_columns(slots->blocks[slot].index, slots->blocks[slot].terms.get());
    slots->blocks[slot].terms.reset();
  }
  return PlanetTerms(std::move(slots));
}

// t is in Julian centuries; the range check comes first because slots_->columns is indexed
// directly.
SphericalCoord PlanetTerms::series_sums(BodyId slot, double t) const {
  if (slot < 0 || slot >= term_slot_count) return {nan, nan, nan};
  return internal::term_columns_sums(slots_->columns[slot], t);
}

SphericalCoord PlanetTerms::heliocentric(BodyId slot, double t) const {
  return fk5_heliocentric(series_sums(slot, t), t);
}

bool PlanetTerms::digest_checked() const { return slots_->digest_checked; }

std::string missing_digest_notice(const std::filesystem::path& folder) {
  return (folder / terms_digest_name).string() +
         ": no digest of the terms files; the pair is read without its SHA-256 check";
}

// The count comes from the block's total, which survives the release of the raw terms in load.
int PlanetTerms::term_count(BodyId slot) const {
  return slot < 0 || slot >= term_slot_count ? 0 : slots_->blocks[slot].total;
}

}  // namespace syzygy
