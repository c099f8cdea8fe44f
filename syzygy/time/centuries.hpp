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
/// (1990-1992 joins the two tables).
/// After the last observed value (69.20 s, 2022 November 29): the line through
/// it with the mean rate of the three years before it (-0.048 s/year), blended
/// into the long-term parabola -20 + 32 u^2 s (u in centuries from 1820) over
/// the next 100 years by the weight t^3 (10 - 15 t + 6 t^2), t = 0..1, whose
/// rate and acceleration vanish at both ends: value and rate are continuous
/// where the blend meets the parabola (about 69.0 s in 2026 and 2030, 78 s in
/// 2050, 217 s in 2100); that parabola beyond. No rule foresees the Earth's
/// rotation: the same line, drawn at each year of the record since 1830, missed
/// by 0.2 s (rms; at most 0.7 s) one year ahead, 1.3 s (at most 4.4 s) five
/// years ahead, 3.6 s (at most 11 s) ten years ahead and 10 s (at most 25 s)
/// twenty years ahead; a century ahead the parabola itself is uncertain by a
/// minute or more.
/// Continuous from 1620 on. NaN gives NaN.
/// Against the observed values 1992-2022 (IERS): within 0.005 s.
double delta_t(double T);

}  // namespace syzygy
