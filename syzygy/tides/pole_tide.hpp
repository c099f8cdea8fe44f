#pragma once
// The pole tide: the elastic response of the solid Earth to the change of the
// centrifugal potential as the rotation pole wanders from its mean position.
//
// Displacement: IERS Conventions (2010), section 7.1.4 as rewritten in its
// 2018 update, after Wahr (1985, J. Geophys. Res. 90, 9363): with the wobble
// m1 = xp - xs, m2 = -(yp - ys) (arcsec), theta the site's colatitude and
// lambda its longitude,
//   up    = -33 sin 2theta (m1 cos lambda + m2 sin lambda) mm,
//   south =  -9 cos 2theta (m1 cos lambda + m2 sin lambda) mm,
//   east  =   9 cos theta  (m1 sin lambda - m2 cos lambda) mm
// (Love and Shida numbers h = 0.6207, l = 0.0836): up to about 25 mm up and
// 7 mm horizontally. (xs, ys) is the secular pole of that update, the
// conventional mean pole: xs = 55.0 + 1.677 (t - 2000) mas,
// ys = 320.5 + 3.460 (t - 2000) mas, t in years.
//
// Gravity: the same potential change -(Omega^2 r^2 / 2) sin 2theta
// (m1 cos lambda + m2 sin lambda), m in radians, acting on an elastic Earth
// with the gravimetric factor delta = 1.16 (Wahr 1985; the value used in
// gravimetric pole-tide reductions): gravity changes by
//   delta Omega^2 r sin 2theta (m1 cos lambda + m2 sin lambda),
// about 190 nm/s^2 for each arc-second of wobble at latitude 45 degrees, up to
// about 100 nm/s^2.
//
// Polar motion is the caller's (from the IERS EOP data). Without it the pole
// tide is not computed: a NaN polar motion (the value for an instant no EOP
// data cover) gives NaN throughout, never a tide about a guessed pole.

#include "syzygy/core/types.hpp"
#include "syzygy/tides/solid_displacement.hpp"

namespace syzygy {

/// A pole position (arc-seconds): x toward longitude 0, y toward 90 degrees west.
struct PolePosition {
  double x_arcsec;
  double y_arcsec;
};

/// The secular (conventional mean) pole at jd_tt1 + jd_tt2 (Julian Day, TT;
/// t = 2000 + (JD - 2451545) / 365.25 years). NaN for a non-finite time.
PolePosition secular_pole(double jd_tt1, double jd_tt2);

/// The pole tide at a site.
struct PoleTide {
  SiteDisplacement displacement;  ///< metres, Earth-fixed and local
  double gravity_m_s2;            ///< change of gravity's magnitude (m/s^2), positive: stronger
};

/// The pole tide at the site (Earth-fixed position, metres) for the pole
/// position (xp, yp) at jd_tt1 + jd_tt2 (Julian Day, TT), about the secular
/// pole of that instant. The local components are on the WGS84 east, north
/// and up axes. NaN throughout for a NaN or infinite input (polar motion
/// included) or a site whose height is outside
/// solid_tide_min_height_m..solid_tide_max_height_m. Reentrant.
PoleTide pole_tide(const Vector3& site, double jd_tt1, double jd_tt2, const PolePosition& pole);

}  // namespace syzygy
