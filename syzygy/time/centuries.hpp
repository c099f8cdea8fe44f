#pragma once
// Julian centuries from J2000.0 and Delta-T.

namespace syzygy {

/// Julian centuries of 36525 days from J2000.0 (JD 2451545.0).
double julian_centuries(double jd);

/// Delta-T = TT - UT in seconds for T in Julian centuries from J2000.0: a table
/// of observed values 1620-1992 (extended linearly to 2000) and parabolas outside.
/// Jumps by about 40 s at 2000.0 and 5 s at 1620.0.
double delta_t(double T);

}  // namespace syzygy
