#pragma once
// almanac: the sky of a run (the one place where the planetary terms and a
// kernel are loaded) and the apparent places of the Sun, the Moon and the
// planets from it.

#include <optional>
#include <string>

#include "app/almanac/almanac.hpp"
#include "syzygy/core/constants.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/reduce/nutation.hpp"

namespace almanac {

/// Body codes of the command line: the library's 0..9 (the Sun, Mercury, ...,
/// Pluto; 3 is the Earth and not accepted) and the Moon.
constexpr int moon_body = syzygy::body_moon;

/// Body code of a lower-case name (sun, moon, mercury, ..., pluto), else UsageError.
int body_from_name(const std::string& name, const std::string& what);
/// UsageError naming what when body has no theory at the Julian Day jd_ut:
/// Pluto's series serve 1885-2099 only.
void check_body_time(int body, double jd_ut, const std::string& what, const std::string& text);

/// Lower-case name of a body code.
const char* body_name(int body);

/// The planetary terms of the run, read once from the folder locate_terms finds
/// (--terms, SYZYGY_TERMS_DIR, then the default folders). Throws
/// std::runtime_error listing the folders tried when none holds the pair, and
/// syzygy::TermsError naming the file when the pair cannot be read or fails
/// TermsCheck::plausible (status 1). A pair without PLANETS.SUM is read after
/// one line on standard error, said once per run.
syzygy::PlanetTerms load_terms(const Options& opt);

/// What a command needs of its sky: apparent places (the terms, or a
/// kernel), or only the events the published routines give (refined on a
/// kernel when one is given).
enum class Needs { places, events };

/// The sky of the run, made once by a command: the kernel of --ephemeris
/// (with the terms too when --terms names them, for the bodies the kernel
/// lacks), else the planetary terms where places are needed, else a sky
/// without sources. Throws as load_terms does, and syzygy::EphemerisError
/// naming the kernel file and its fault (status 1).
syzygy::Sky make_sky(const Options& opt, Needs needs = Needs::places);

/// Throws std::runtime_error (status 1) unless sky places body from
/// from_jd_ut - margin_days to to_jd_ut + margin_days (UT): the message names
/// the instant outside, as TIME text with what (the argument's role), and the
/// sky's reason (the source and its span). A sky without sources (the
/// published routines alone) covers every instant.
void require_covered(const syzygy::Sky& sky, const Options& opt, int body, double from_jd_ut, double to_jd_ut,
                     double margin_days, const std::string& what);

/// Nutation and obliquity at T (Julian centuries, TT), from the library.
using Obliquity = syzygy::NutationObliquity;
inline Obliquity obliquity_at(double T) { return syzygy::nutation_obliquity(T); }

/// A body's place at an instant, geocentric unless stated; radians, AU.
struct Place {
  double lon, lat;          // apparent, ecliptic and true equinox of date
  double ra, dec;           // apparent, true equator and equinox of date
  double distance_au;       // from the Earth's centre (light-time corrected for planets)
  double r_au;              // from the Sun (planets), NaN otherwise
  double R_au;              // Earth-Sun distance
  double elongation;        // from the Sun, [0, pi]; NaN for the Sun
  double illuminated;       // illuminated fraction; NaN for the Sun
  double magnitude;         // visual magnitude where the library gives one, else NaN
  double alt, az;           // topocentric, no refraction, azimuth from the north through
                            // the east; NaN without a site
  // For the physical ephemerides: mean-of-date ecliptic positions, no aberration
  // or nutation; planets' heliocentric place at the time the light left them.
  syzygy::SphericalCoord helio, geo, earth;
};

/// The apparent place of body at t from the sky; with site, its altitude and
/// azimuth too. Magnitudes and phases come from the distances of the sky's
/// source.
Place apparent_place(const syzygy::Sky& sky, int body, const Instant& t, const std::optional<Site>& site);

}  // namespace almanac
