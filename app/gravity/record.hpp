#pragma once
// One record of the gravity program: its parsing and the Sun's and the Moon's
// combined pull at the site.

#include <string>

#include "syzygy/console/ephemeris_state.hpp"
#include "syzygy/ephem/planet_terms.hpp"

namespace gravity {

inline constexpr double prompt_scale = 1.000000000000001;  // as applied to console answers

// One data record: date (YYMMDD of the 1900s or YYYYMMDD), local hour
// (hh.mmss), extra hours for the Moon's instant; any further text is ignored.
struct Record {
  long date;
  double hour;
  double extra_hours;
};

// Parses a record line; false when it does not begin with an integer date
// followed by two finite numbers.
bool parse_record(const std::string& line, Record& r);

// The total force of one record in the horizontal frame: magnitude (newtons),
// azimuth (radians from the south, westward, in (-pi, pi]), altitude (radians),
// components x south, y west, z zenith (newtons).
struct Force {
  double magnitude, azimuth, altitude, x, y, z;
};

// Computes the record's instant (Universal Time = local time - zone), the
// Moon's and the Sun's apparent topocentric places and distances, and the sum
// of their pulls; the state is overwritten in the fixed order Moon, Sun, total
// force. The Earth's position comes from the slot 3 of terms.
// Reentrant on distinct states: reads the terms, writes only s.
Force record_force(syzygy::EphemerisState& s, const Record& r, const syzygy::PlanetTerms& terms);

// The same with the Earth's terms read from the files, through the process-wide
// term cache, at each instant (not thread-safe). terms: prefix of the terms
// files' names ("" the working folder). With the Earth's terms missing, the
// result is NaN.
Force record_force(syzygy::EphemerisState& s, const Record& r, const std::string& terms);

}  // namespace gravity
