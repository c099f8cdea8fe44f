#pragma once
// How a body appears from the Earth's centre at an instant: its
// elongation from the Sun, its phase angle, the lit fraction of its disk and
// its visual magnitude, from its apparent place.

#include "syzygy/core/types.hpp"
#include "syzygy/observe/place.hpp"

namespace syzygy {

/// A body's appearance. Angles in radians.
struct Appearance {
  double elongation;   // geocentric angle between the body and the Sun, apparent places, [0, pi]
  double phase_angle;  // angle at the body between the Sun and the Earth, [0, pi]
  double illuminated;  // fraction of the disk lit, (1 + cos phase_angle) / 2, 0..1
  double magnitude;    // visual magnitude (planet_magnitude); NaN for the Moon
};

/// The appearance of body (1, 2, 4..8 the planets, 9 Pluto, body_moon) whose
/// apparent place at the instant at is place (apparent_place).
/// The elongation is taken between the apparent ecliptic places of the body
/// and the Sun. The Moon's phase angle comes from the elongation, the Sun's
/// apparent distance and the Moon's geometric distance; a planet's from the
/// triangle of its heliocentric distance, the Earth's and its geocentric
/// distance (planet_magnitude's, with Saturn's rings from saturn_rings at TT).
/// The Sun, the Earth, a body code outside these or a place that is NaN give
/// NaN throughout.
///
/// Measured against ERFA geometry (eraEpv00, eraPlan94 with light time,
/// eraMoon98), 2000-2030 every 23 days: the elongation within 0.0002 degree
/// for the Moon and 0.0005 (Mercury) to 0.025 degree (Saturn) for the planets,
/// eraPlan94's own errors; the phase angle within 0.007 degree for the planets
/// and 0.0056 degree for the Moon, whose phase angle keeps the Sun's aberration
/// of the apparent elongation; the illuminated fraction within 0.00005; the
/// magnitudes, by the same formulae on ERFA's geometry and the IAU pole of
/// Saturn, within 0.0013.
Appearance appearance(BodyId body, const ApparentPlace& place, const Instant& at);

}  // namespace syzygy
