#pragma once
// Conjunctions and oppositions of the planets with the Sun, greatest
// elongations of Mercury and Venus. Events are numbered by an integer k counted
// from a reference event near 2000 (k = 0), negative k earlier.

namespace syzygy {

/// Mean event of a planet: index 0..6 (Mercury, Venus, Mars, Jupiter, Saturn,
/// Uranus, Neptune), kind 0 (inferior conjunction; opposition for the outer
/// planets) or 1 (superior conjunction; conjunction), event number k.
/// Out: jde0 = mean instant (JDE, TT), m = mean anomaly angle (radians, not reduced).
/// An index or kind out of range writes NaN to both.
void mean_phenomenon(int index, int kind, int k, double& jde0, double& m);

/// Instant (JDE, TT) of a conjunction or opposition. planet: BodyId 1, 2 or 4..8;
/// kind as for mean_phenomenon; k the event number. Other planets or kinds: NaN.
double conjunction_opposition(int planet, int kind, int k);

/// Instant (JDE, TT) of a greatest elongation of Mercury (planet 1) or Venus (2);
/// side 0 eastern (evening), 1 western (morning); k numbers the inferior
/// conjunction it accompanies (the eastern one precedes it, the western follows).
/// Out: elongation in degrees. Other planets or sides: NaN, elongation NaN.
double greatest_elongation(int planet, int side, int k, double& elongation);

/// Number k of the last mean event of that kind (planet and kind as for
/// conjunction_opposition) at or before JD 365.2425 year + 1721060, near the
/// start of the year. Other planets or kinds, or a k beyond the int range: -1.
int phenomenon_number(int year, int planet, int kind);

}  // namespace syzygy
