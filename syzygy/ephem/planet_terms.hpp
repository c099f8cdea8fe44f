#pragma once
// The planetary terms of a PLANETS.NDX / PLANETS.DAT pair as an immutable,
// caller-owned value, and the series evaluation shared with the process-wide
// term cache of terms.hpp.
//
// PLANETS.NDX: one TermIndexRecord (72 bytes) per body slot 0..8, slot b at
// byte 72 b. PLANETS.DAT: PeriodicTerm records (24 bytes), record n at byte 24 n.
// Both little-endian. A body's 18 series lie contiguously in PLANETS.DAT in the
// order L0..L5, B0..B5, R0..R5, beginning at the start of L0; only that first
// start is consulted when loading. Slot 0 holds the Earth referred to the
// ecliptic and equinox of J2000.0, slots 1..8 Mercury to Neptune (slot 3 the
// Earth) referred to the ecliptic and equinox of date. Pluto (9) has no slot.
// PLANETS.SUM beside them, when there is one, holds the SHA-256 of each
// (internal/terms_digest.hpp); a pair is read only if it matches it. A pair
// without PLANETS.SUM is read as it is.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "syzygy/core/types.hpp"

namespace syzygy {

/// One series of a body: the record number of its first term in PLANETS.DAT
/// and its number of terms.
struct TermSeriesEntry {
  std::int16_t start;
  std::int16_t count;
};

/// A body's index record: series[6c + p] for coordinate c (0 L, 1 B, 2 R) and
/// power p = 0..5 of tau.
struct TermIndexRecord {
  TermSeriesEntry series[18];
};

/// One periodic term, contributing a cos(b + c tau), tau in Julian millennia
/// from J2000.0: a in radians (L, B) or AU (R), b in radians, c in radians per
/// Julian millennium.
struct PeriodicTerm {
  double a;
  double b;
  double c;
};

/// The term slots: slot 0 the Earth on the ecliptic and equinox of J2000.0,
/// slots 1..8 the planets (3 the Earth) on the ecliptic and equinox of date.
enum TermSlot : BodyId {
  slot_earth_j2000 = 0,
  slot_mercury = 1,
  slot_venus = 2,
  slot_earth = 3,
  slot_mars = 4,
  slot_jupiter = 5,
  slot_saturn = 6,
  slot_uranus = 7,
  slot_neptune = 8,
};

/// What a terms loader checks beyond the files' layout.
enum class TermsCheck {
  /// What the layout allows: whole index records with non-negative starts and
  /// counts, a terms file long enough for each block, finite coefficients,
  /// and the pair against PLANETS.SUM when there is one.
  format,
  /// Also that each slot can hold its body's heliocentric series: every
  /// amplitude in [0, 1e5], phase in [0, 2 pi] and frequency in [0, 1e7] (the
  /// series' own ranges), series L0 and R0 led by their constant terms, and
  /// the distance at J2000.0 within 10% of the body's perihelion..aphelion
  /// range. Tells a block read from the wrong place or another body's block.
  plausible,
};

/// Thrown by PlanetTerms::load: the message names the file and the fault.
class TermsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The nine slots of a terms-file pair, read and checked once. Immutable once
/// loaded: copies share the terms, and one value may be read from any number
/// of threads at once.
class PlanetTerms {
 public:
  /// Reads folder/PLANETS.NDX and folder/PLANETS.DAT and every slot 0..8.
  /// Throws TermsError naming the file when a file is missing or cannot be
  /// read, the index holds fewer than nine records, a record has a negative
  /// start or count, the terms file is too short for a slot's block, a
  /// coefficient is not finite, with TermsCheck::plausible a slot's terms
  /// cannot be its body's series (see TermsCheck), or folder/PLANETS.SUM
  /// exists and cannot be read, is not a digest file or does not match the
  /// pair. A pair without PLANETS.SUM is read (digest_checked() then says so).
  static PlanetTerms load(const std::filesystem::path& folder, TermsCheck check = TermsCheck::format);

  /// Whether the pair was checked against a PLANETS.SUM beside it when read
  /// (false: there was none).
  bool digest_checked() const;

  /// Heliocentric ecliptic longitude L (radians), latitude B (radians) and
  /// radius vector R (AU) of the body in slot 0..8, corrected to the FK5
  /// system, bit for bit as terms_heliocentric on the same slot. t: Julian
  /// centuries from J2000.0 (TT). A slot outside 0..8
  /// gives NaN in all three.
  SphericalCoord heliocentric(BodyId slot, double t) const;

  /// The three series sums of slot 0..8 at t, as terms_series_sums; NaN in all
  /// three outside 0..8.
  SphericalCoord series_sums(BodyId slot, double t) const;

  /// The number of terms of slot 0..8 (0 outside).
  int term_count(BodyId slot) const;

 private:
  struct Slots;
  explicit PlanetTerms(std::shared_ptr<const Slots> slots) : slots_(std::move(slots)) {}
  std::shared_ptr<const Slots> slots_;
};

/// The digest file beside a terms-file pair: the SHA-256 of each file.
inline constexpr const char* terms_digest_name = "PLANETS.SUM";

/// The one line a front-end says when the pair in folder was read without a
/// digest file: "FOLDER/PLANETS.SUM: no digest of the terms files; ...".
std::string missing_digest_notice(const std::filesystem::path& folder);

}  // namespace syzygy
