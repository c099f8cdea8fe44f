#pragma once
// Conjunctions and oppositions of the planets with the Sun, greatest
// elongations of Mercury and Venus. Events are numbered by an integer k counted
// from a reference event near 2000 (k = 0), negative k earlier.

namespace syzygy {

/// Kinds of planetary phenomena (mean_phenomenon, conjunction_opposition,
/// phenomenon_number): 0 is the inferior conjunction of Mercury and Venus and
/// the opposition of the outer planets, 1 the superior conjunction of Mercury
/// and Venus and the conjunction of the outer planets.
enum PhenomenonKind : int {
  phenomenon_inferior_conjunction = 0,
  phenomenon_opposition = 0,
  phenomenon_superior_conjunction = 1,
  phenomenon_conjunction = 1,
};

/// The planet index of mean_phenomenon (its own numbering, not BodyId).
enum PhenomenonPlanet : int {
  phenomenon_mercury = 0,
  phenomenon_venus = 1,
  phenomenon_mars = 2,
  phenomenon_jupiter = 3,
  phenomenon_saturn = 4,
  phenomenon_uranus = 5,
  phenomenon_neptune = 6,
};

/// Sides of greatest_elongation.
enum ElongationSide : int {
  elongation_eastern = 0,  // evening
  elongation_western = 1,  // morning
};

/// Mean event of a planet: index 0..6 (Mercury, Venus, Mars, Jupiter, Saturn,
/// Uranus, Neptune), kind 0 (inferior conjunction; opposition for the outer
/// planets) or 1 (superior conjunction; conjunction), event number k.
/// Out: jde0 = mean instant (JDE, TT), m = mean anomaly angle (radians, not reduced).
/// An index or kind out of range writes NaN to both.
void mean_phenomenon(int index, int kind, int k, double& jde0, double& m);

/// Instant (JDE, TT) of a conjunction or opposition. planet: BodyId 1, 2 or 4..8;
/// kind as for mean_phenomenon; k the event number. Other planets or kinds: NaN.
/// Against ERFA (eraPlan94, eraEpv00), 1900-2100: within 20-45 min for
/// Mercury, 30-75 min for Venus, and up to 290 min (Jupiter) for the outer
/// planets; phenomena_search.hpp finds them within a minute.
double conjunction_opposition(int planet, int kind, int k);

/// Instant (JDE, TT) of a greatest elongation of Mercury (planet 1) or Venus (2);
/// side 0 eastern (evening), 1 western (morning); k numbers the inferior
/// conjunction it accompanies (the eastern one precedes it, the western follows).
/// Out: elongation in degrees. Other planets or sides: NaN, elongation NaN.
/// Against ERFA, 1900-2100: instants within 30 min (Mercury) and 130 min
/// (Venus), angles within 0.009 degree.
double greatest_elongation(int planet, int side, int k, double& elongation);

/// Number k of the last mean event of that kind (planet and kind as for
/// conjunction_opposition) at or before JD 365.2425 year + 1721060, near the
/// start of the year. Other planets or kinds, or a k beyond the int range: -1.
int phenomenon_number(int year, int planet, int kind);

}  // namespace syzygy
