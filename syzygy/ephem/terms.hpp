#pragma once
// The planetary terms files and the process-wide term cache.
//
// The file layout and the records are described in planet_terms.hpp.
//
// Use: init_terms_cache, load_body_terms per body, evaluate (planets.hpp,
// sun.hpp), free_body_terms / free_all_body_terms. The cache is one
// process-wide default set of slots: not thread-safe. A PlanetTerms value
// (planet_terms.hpp) is the caller-owned, thread-safe alternative.

#include <string>

#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy {

/// Sets the prefix put in front of both file names (plain concatenation, so a
/// directory ends with its own separator; any length) or "" when directory is
/// nullptr, and marks all nine slots empty (a block still held is released).
void init_terms_cache(const char* directory);

/// Reads body's index record and its terms into its slot (0..8); other values
/// do nothing. Any pair the files' layout allows is read, whatever bodies its
/// terms describe (TermsCheck::format). Missing files, a short index record or
/// one with a negative start or count, a terms file too short for the block,
/// a coefficient that is not finite, a PLANETS.SUM under the same prefix that
/// cannot be read or does not match the pair, or a failed allocation print a
/// message on standard output; a pair without PLANETS.SUM is read. The
/// digests are computed again only when one of the three files is another
/// file or was written since they last matched. A missing file leaves the
/// slot as it was; any other failure leaves it empty. A successful load
/// replaces what the slot held.
void load_body_terms(int body);

/// Releases body's block and marks its slot empty; values outside 0..8 are ignored.
void free_body_terms(int body);

/// Releases every filled slot and marks all nine empty.
void free_all_body_terms();

}  // namespace syzygy
