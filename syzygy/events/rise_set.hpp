#pragma once
// Rising, transit and setting of a body at a site.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Flags written by rise_transit_set.
enum RiseSetFlags : int {
  rise_set_circumpolar = 16,    // always above the standard altitude: only the transit is refined
  rise_set_never_rises = 32,    // always below the standard altitude: only the transit is refined
  rise_set_not_converged = 64,  // a refinement stopped after 50 steps, or on an undefined
                                // correction, without reaching 0.0002 day: last estimate kept
};

/// Rising, transit and setting on day D. t0: 0h UT of day D in Julian centuries
/// from J2000.0 (UT); delta_t: TT - UT, seconds; alpha1..3, delta1..3: apparent
/// right ascension and declination (radians; right ascensions in any turn) at 0h TT
/// on days D-1, D, D+1; h0: standard altitude (radians); longitude (radians, west
/// positive) and latitude (north positive) of the site.
/// Out: rise, transit, set as the fraction of day D after 0h UT times 2pi (radians;
/// rise and set wrapped into [0, 2pi], the transit may lie outside it); flags 0
/// (all three refined), 16 or 32, plus 64 when a refinement did not converge.
/// With 16 or 32, rise and set are the unrefined transit -/+ 12 hours (16) or the
/// unrefined transit (32).
/// The Sun's events checked against its altitude and hour angle from ERFA
/// (eraEpv00, eraGst06a) at the returned instants: within 1.1 s.
void rise_transit_set(double t0, double delta_t, double alpha1, double delta1, double alpha2,
                      double delta2, double alpha3, double delta3, double h0, double longitude,
                      double latitude, double& rise, double& transit, double& set, int& flags);

/// Standard altitude of the Moon's centre at rising and setting, radians, from its
/// equatorial horizontal parallax (radians): 0.7275 parallax - 0.5667 degrees.
double moon_standard_altitude(double parallax);

}  // namespace syzygy
