#pragma once
// The displacement of a site on the Earth's surface by the solid-Earth body
// tide of the Sun and the Moon: the conventional model of Mathews, Dehant and
// Gipson (1997) as adopted in the IERS Conventions (2010), chapter 7.1.1.
//
// Step 1, in the time domain from the Sun's and the Moon's positions:
//  - degree 2 and degree 3 in-phase displacement with nominal Love and Shida
//    numbers h2 = 0.6078, l2 = 0.0847 (with their latitude dependence
//    h2 - 0.0006 (3 sin^2 phi - 1)/2, l2 + 0.0002 (3 sin^2 phi - 1)/2, phi the
//    site's geocentric latitude), h3 = 0.292, l3 = 0.015;
//  - the out-of-phase (anelastic, mantle) part of degree 2 in the diurnal band
//    (h^I = -0.0025, l^I = -0.0007) and the semidiurnal band (h^I = -0.0022,
//    l^I = -0.0007);
//  - the transverse terms of the latitude dependence l^(1) (0.0012 diurnal,
//    0.0024 semidiurnal).
// Step 2, in the frequency domain: the in-phase and out-of-phase corrections
// for the frequency dependence of the Love and Shida numbers in the diurnal
// band (11 waves, the free core nutation resonance near K1) and in the
// long-period band (5 waves), every wave whose radial correction reaches
// 0.05 mm. Their arguments come from the Delaunay variables (TT) and the
// Greenwich mean sidereal time (UT1).
//
// Size: up to about 0.4 m up and 0.15 m horizontally, of which step 2 gives
// at most 13 mm. The step-2 waves left out are each under 0.05 mm radially;
// together they move a result by up to about 0.06 mm.
// Frames: positions and the displacement in the Earth-fixed (ITRS) frame, metres;
// the local components along the WGS84 east, north and up (ellipsoid normal)
// at the site.
//
// Tide system: by default the conventional tide-free displacement, the
// permanent (time-average) part included, as the ITRF's tide-free coordinates
// need. The mean-tide variant leaves the permanent part out: the site's
// displacement from its mean-tide position, whose time average is zero. The
// permanent radial part is (-0.1206 + 0.0001 P2) P2 m and the northward part
// (-0.0252 - 0.0001 P2) sin 2 phi m, P2 = (3 sin^2 phi - 1)/2.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// A displacement on a site's local axes (metres): east, north, and up along
/// the WGS84 ellipsoid normal, positive away from the Earth.
struct LocalDisplacement {
  double east;
  double north;
  double up;
};

/// A displacement of a site both in the Earth-fixed frame (x toward longitude
/// 0 on the equator, z toward the north pole; metres) and on its local axes.
struct SiteDisplacement {
  Vector3 itrs;
  LocalDisplacement local;
};

/// Which part of the body tide a displacement holds.
enum class TideSystem {
  conventional_tide_free,  ///< the whole tidal displacement, its permanent part included
  mean_tide,               ///< the displacement from the mean-tide position (permanent part left out)
};

/// Heights of a site (metres above the WGS84 ellipsoid) for which the solid
/// tide displacement is computed: from the deepest ocean floor to above the
/// highest summit with room to spare. The model describes the Earth's surface;
/// elsewhere the result is NaN.
inline constexpr double solid_tide_min_height_m = -12e3;
inline constexpr double solid_tide_max_height_m = 20e3;

/// The solid-Earth tide displacement of a site.
///   site: the site's Earth-fixed position (m);
///   sun, moon: the Sun's and the Moon's geocentric Earth-fixed positions (m);
///   jd_tt1 + jd_tt2: the instant as a two-part Julian Day, TT (any split);
///   ut1_day_fraction: the fraction of the UT1 day elapsed at that instant
///     (0 at midnight; UTC serves to 1 s, which moves the result under 0.01 mm);
///   system: which part of the tide (default conventional tide-free).
/// NaN in every component for a non-finite input, a Sun or a Moon within
/// 1000 km of the geocentre, or a site whose height is outside
/// solid_tide_min_height_m..solid_tide_max_height_m. Reentrant.
SiteDisplacement solid_tide_displacement(const Vector3& site, const Vector3& sun, const Vector3& moon, double jd_tt1,
                                         double jd_tt2, double ut1_day_fraction,
                                         TideSystem system = TideSystem::conventional_tide_free);

}  // namespace syzygy
