#pragma once
// Plausibility checks of the planetary terms: whether a slot's index record and
// terms can belong to the heliocentric series, and whether the distance they
// give at J2000.0 lies in the body's range. Not installed.

#include <filesystem>
#include <optional>
#include <string>

#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy {

/// Checks that each of total terms has finite a, b and c. Returns which term
/// is not (one line), or nothing. terms may be nullptr when total is 0.
std::optional<std::string> check_finite_terms(const PeriodicTerm* terms, int total);

/// Checks one slot: every series count non-negative and their sum equal to
/// total; every term finite with amplitude a in [0, 1e5] (radians or AU),
/// phase b in [0, 2 pi + 1e-6] (radians) and frequency c in [0, 1e7] (radians
/// per Julian millennium). terms may be nullptr when total is 0. Returns what
/// is wrong (one line, no file or body named), or nothing.
std::optional<std::string> check_term_slot(const TermIndexRecord& index, const PeriodicTerm* terms,
                                           int total);

/// The heliocentric distance (AU) at J2000.0 (tau = 0) of a slot whose terms
/// passed check_term_slot: the sum of a cos b over its series R0 (the
/// series lie contiguously in index order from the first term).
double distance_at_j2000(const TermIndexRecord& index, const PeriodicTerm* terms, int total);

/// Checks that a slot's series L0 and R0 begin with their constant terms
/// (frequency 0) and that its distance at J2000.0 lies within 10% of its body's
/// range between perihelion and aphelion (slot 0 and 3 the Earth, 1..8
/// Mercury to Neptune). Returns what is wrong, or nothing; a body outside
/// 0..8 is reported as such.
std::optional<std::string> check_j2000_distance(int body, const TermIndexRecord& index,
                                                const PeriodicTerm* terms, int total);

/// The name of a slot's body ("the Earth", "Mercury", ...), "?" outside 0..8.
const char* term_body_name(int body);

/// Reads body's index record from folder/PLANETS.NDX and its terms from
/// folder/PLANETS.DAT with the loaders' reader (read_term_block), without the
/// cache, and checks them all (structure, check_term_slot, check_j2000_distance;
/// the digest file is not read). Returns a message
/// naming the file and the body, or nothing when the slot is sound.
std::optional<std::string> check_terms_files(const std::filesystem::path& folder, int body);

}  // namespace syzygy
