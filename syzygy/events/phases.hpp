#pragma once
// Instants of the principal phases of the Moon.
//
// Times far outside the theories: any JD returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in the time may overflow to NaN or an infinity. A
// JD that is NaN or infinite gives NaN or an infinity.

namespace syzygy {

/// Phases of moon_phase.
enum MoonPhase : int {
  phase_new_moon = 0,
  phase_first_quarter = 1,
  phase_full_moon = 2,
  phase_last_quarter = 3,
};

/// Instant of a principal phase of the Moon, Julian Ephemeris Day (TT).
/// jd: any Julian Day in the lunation of interest; phase: 0 new moon, 1 first
/// quarter, 2 full moon, 3 last quarter. The lunation is the one whose mean new
/// moon is the last at or before jd + 1 day; the quarters and the full moon are
/// those of that lunation, the new moon returned is the one that closes it.
/// A phase outside 0..3 gives NaN.
/// Against ERFA (eraMoon98, eraEpv00), every phase 1900-2100: within 25 s for
/// new moon, 23 s first quarter, 36 s full moon, 21 s last quarter (rms 7 s).
double moon_phase(double jd, int phase);

/// Row 0..4 of the lunation polynomials at lunation number k, T = k/1236.85:
/// 0 mean phase (JDE, days), 1 Sun's mean anomaly, 2 Moon's mean anomaly,
/// 3 Moon's argument of latitude, 4 longitude of the Moon's node (degrees, not
/// reduced). (p0 + p1 k) is rounded first, then T^2 (p2 + T (p3 + T p4)) added.
/// A row outside 0..4 gives NaN.
double lunation_polynomial(int row, double k, double T);

}  // namespace syzygy
