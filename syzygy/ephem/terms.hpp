#pragma once
// The planetary terms files and the process-wide term cache.
//
// PLANETS.NDX: one TermIndexRecord (72 bytes) per body slot 0..8, slot b at
// byte 72 b. PLANETS.DAT: PeriodicTerm records (24 bytes), record n at byte 24 n.
// Both little-endian. A body's 18 series lie contiguously in PLANETS.DAT in the
// order L0..L5, B0..B5, R0..R5, beginning at the start of L0; only that first
// start is consulted when loading. Slot 0 holds the Earth referred to the
// ecliptic and equinox of J2000.0, slots 1..8 Mercury to Neptune (slot 3 the
// Earth) referred to the ecliptic and equinox of date. Pluto (9) has no slot.
//
// Use: init_terms_cache, load_body_terms per body, evaluate (planets.hpp,
// sun.hpp), free_body_terms / free_all_body_terms. Not thread-safe.

#include <cstdint>
#include <string>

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

/// Sets the prefix put in front of both file names (plain concatenation, so a
/// directory ends with its own separator; any length) or "" when directory is
/// nullptr, and marks all nine slots empty (a block still held is released).
void init_terms_cache(const char* directory);

/// Reads body's index record and its terms into its slot (0..8); other values
/// do nothing. Missing files, a short or inconsistent index record, a terms
/// file too short for the block, terms that fail check_term_slot
/// (terms_check.hpp), or a failed allocation print a message on
/// standard output. A missing file leaves the slot as it was; any other failure
/// leaves it empty. A successful load replaces what the slot held.
void load_body_terms(int body);

/// Releases body's block and marks its slot empty; values outside 0..8 are ignored.
void free_body_terms(int body);

/// Releases every filled slot and marks all nine empty.
void free_all_body_terms();

/// Internal read access for the series evaluator: a slot's index record and
/// its terms in file order. terms is nullptr and total 0 when the slot is empty
/// or body is outside 0..8; a filled slot with no terms has a non-null terms.
/// Valid until the slot is loaded, freed or the cache initialised again.
struct TermSlotView {
  const TermIndexRecord* index;
  const PeriodicTerm* terms;
  int total;
};
TermSlotView term_slot(int body);

}  // namespace syzygy
