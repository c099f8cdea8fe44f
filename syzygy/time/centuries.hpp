#pragma once
// Julian centuries from J2000.0 and Delta-T.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Julian centuries of 36525 days from J2000.0 (JD 2451545.0).
double julian_centuries(double jd);

/// Delta-T = TT - UT in seconds for T in Julian centuries from J2000.0.
/// Before 948 and from 948 to 1620: two parabolas in T (a jump of about 5 s at
/// 1620.0). 1620-1990: a table every two years; 1992 to the end of 2022: yearly
/// values from the IERS Earth-orientation series, linear between entries
/// (1990-1992 joins the two tables). After the last observed value (69.2 s,
/// 2022 November 29): a cubic in time that starts from it with its last
/// decade's mean rate (0.24 s/year) and meets the long-term parabola
/// -20 + 32 u^2 s (u in centuries from 1820) with equal value and rate 100 years
/// later (about 73 s in 2030, 99 s in 2050, 221 s in 2100); that parabola beyond.
/// Continuous from 1620 on. NaN gives NaN.
double delta_t(double T);

}  // namespace syzygy
