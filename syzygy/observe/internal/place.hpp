#pragma once
// Internal: the geocentric part of apparent_place, for the searches that need
// many places of one body.

#include "syzygy/observe/place.hpp"

namespace syzygy {

/// apparent_place without a site, and for a body other than the Sun without
/// the Sun's place: sun_longitude, sun_latitude, sun_distance are NaN, and
/// earth too for the Moon. The other fields are bit for bit apparent_place's.
/// delta_t_s: TT - UT, seconds; NaN takes the library's delta_t.
ApparentPlace geocentric_place(const PlanetTerms& terms, BodyId body, double jd_ut, double delta_t_s);

/// The same from a kernel: apparent_place(kernel, ...) without a site and, for
/// a body other than the Sun, without the Sun's place (and the Earth's for the
/// Moon). Throws EphemerisError as apparent_place does.
ApparentPlace geocentric_place(const Ephemeris& kernel, BodyId body, double jd_ut, double delta_t_s);

}  // namespace syzygy
