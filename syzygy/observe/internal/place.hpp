#pragma once
// Internal: the places of each source, which apparent_place dispatches to by
// the sky's table, and the geocentric part of apparent_place, for the searches
// that need many places of one body.

#include <optional>

#include "syzygy/observe/place.hpp"

namespace syzygy::internal {

/// The apparent place from the series (the Sun and the planets from terms,
/// the Moon's and Pluto's own series). with_sun: the Sun's fields (and the
/// Earth's for the Moon) too; always with a site.
ApparentPlace series_place(const PlanetTerms& terms, BodyId body, const Instant& at,
                           const std::optional<Observer>& site, bool with_sun);

/// The apparent place from a kernel's vectors, the body placed by its NAIF
/// code. Throws EphemerisError where the kernel does not cover the instant.
ApparentPlace kernel_place(const Ephemeris& kernel, int code, BodyId body, const Instant& at,
                           const std::optional<Observer>& site, bool with_sun);

/// The place from the source the sky gives body; a body of the table the sky
/// lacks throws CoverageError, a code outside the table gives NaN throughout.
ApparentPlace place_from(const Sky& sky, BodyId body, const Instant& at, const std::optional<Observer>& site,
                         bool with_sun);

/// apparent_place without a site, and for a body other than the Sun without
/// the Sun's place: sun_longitude, sun_latitude, sun_distance are NaN, and
/// earth too for the Moon. The other fields are bit for bit apparent_place's.
ApparentPlace geocentric_place(const Sky& sky, BodyId body, const Instant& at);

}  // namespace syzygy::internal
