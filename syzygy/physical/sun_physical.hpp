#pragma once
// Orientation of the Sun's disk (position angle of the axis, heliographic
// latitude and longitude of the disk centre) and Carrington synodic rotations.
// Times: T in Julian centuries from J2000.0, and the Julian Days of the
// Carrington rotations, in Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// The appearance of the Sun's disk, radians.
struct SunPhysical {
  double p;   // position angle of the north end of the axis, from the disk's
              // north point toward the east; (-pi, pi), within about +-26.6 deg
  double b0;  // heliographic latitude of the disk centre, within +-7.25 deg
  double l0;  // heliographic longitude of the disk centre, [0, 2pi)
};

/// The Sun's disk at T (Julian centuries from J2000.0). lambda: the Sun's
/// apparent geocentric longitude with aberration, without nutation; eps: true
/// obliquity; dpsi: nutation in longitude (all radians). Stateless.
/// Against published almanac values (1992 October 13, the Sun from ERFA):
/// P and B0 within 0.005 degree, L0 within 0.015 degree.
void sun_physical_ephemeris(double T, double lambda, double eps, double dpsi,
                            SunPhysical& out);

/// Julian Day at which Carrington synodic rotation n begins (rotation 1 began
/// 1853 November 9); mean period 27.2752316 days plus periodic terms.
double carrington_start(int n);

/// Number of the Carrington rotation in progress at the Julian Day jd; zero or
/// negative before JD 2398140.227. Within about 0.07 day of a rotation's start
/// it may disagree with carrington_start by one. Results beyond the int range
/// (and NaN, which gives the lowest) are clamped to it.
int carrington_number(double jd);

}  // namespace syzygy
