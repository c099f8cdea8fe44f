#pragma once
// Phase angle and illuminated fraction, visual magnitudes of the planets, comets
// and asteroids, apparent semidiameters, magnitude arithmetic and the parallactic
// angle. Distances in AU, angles in radians unless stated. Pure functions.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Phase angle i at the body (radians, [0, pi]) from the triangle's sides: r the
/// body-Sun, R the Earth-Sun and delta the body-Earth distance (AU). A cosine that
/// rounding pushes beyond -1 or +1 gives exactly pi or 0.
double phase_angle(double r, double R, double delta);

/// Illuminated fraction k = (1 + cos i)/2 of the disk, from the same three
/// distances (AU). Not clamped: a degenerate triangle may give a value a rounding
/// error outside [0, 1].
double illuminated_fraction(double r, double R, double delta);

/// Visual magnitude of body (0 the Sun .. 9 Pluto) at r from the Sun and delta
/// from the Earth (AU), phase angle i (radians). For Saturn only: delta_u, the
/// difference of the Saturnicentric longitudes of the Sun and the Earth (radians,
/// any sign or turn: the angle between them, 0..180 degrees, is used), and b,
/// the Saturnicentric latitude of the Earth (radians, signed; the ring term uses
/// sin|b|, so a southern tilt brightens as a northern one does). The Sun, the
/// Earth, Uranus, Neptune and Pluto get no phase term. A body outside 0..9 gives
/// NaN. Saturn against magnitudes computed independently from JPL DE405
/// geometry (1990-2030, tilts -27..+27 degrees): within 0.01.
double planet_magnitude(int body, double r, double delta, double i, double delta_u,
                        double b);

/// Magnitude of a comet: 5 log10(delta) + g + kappa log10(r); delta and r in AU,
/// g the absolute magnitude, kappa the activity coefficient.
double comet_magnitude(double delta, double r, double g, double kappa);

/// Magnitude of an asteroid (H, G system): r and delta in AU, beta the phase angle
/// (radians, [0, pi)), h the absolute magnitude, g the slope parameter.
double asteroid_magnitude(double r, double delta, double beta, double h, double g);

/// Equatorial semidiameter (arcsec) of body (0..9) at delta AU from the Earth;
/// polar receives the polar semidiameter (differs for Jupiter and Saturn only).
/// The Earth gives 0. A body outside 0..9 gives NaN in both.
double semidiameter(int body, double delta, double& polar);

/// Saturn's apparent polar semidiameter: s goes in as the equatorial semidiameter
/// (any unit) and comes out reduced for the Saturnicentric latitude b of the
/// Earth (radians): by sqrt(1 - 0.2038) at b = 0, unchanged at b = +-pi/2.
void saturn_polar_semidiameter(double b, double& s);

/// Brightness ratio 10^(-0.4 m) of magnitude m to magnitude 0.
double magnitude_to_brightness(double m);

/// Magnitude -2.5 log10(x) of a brightness ratio x > 0 to magnitude 0.
double brightness_to_magnitude(double x);

/// Magnitude of two sources of magnitudes m1 and m2 seen together.
double combined_magnitude(double m1, double m2);

/// How many times a source of magnitude m1 is brighter than one of magnitude m2.
double brightness_ratio(double m1, double m2);

/// Parallactic angle q (radians, (-pi, pi]) of a place at right ascension alpha
/// and declination delta for an observer at geographic latitude and local
/// sidereal time sidereal_time (all radians). Undefined at the zenith and poles.
/// Against ERFA (eraHd2pa) over the sky at latitudes -60..80 degrees: within
/// 1e-12 rad.
double parallactic_angle(double alpha, double delta, double latitude, double sidereal_time);

}  // namespace syzygy
