#pragma once
// The Sun's and the Moon's combined pull at a site for one record of a data
// file (see data_record.hpp for the record's fields and units).
//
// Time: the record's local civil date and hour minus the zone is taken as UT.

#include <string>

#include "syzygy/console/ephemeris_state.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/pull/data_record.hpp"

namespace syzygy {

// The total force of one record in the horizontal frame: magnitude (newtons),
// azimuth (radians from the south, westward, in (-pi, pi]), altitude (radians),
// components x south, y west, z zenith (newtons).
struct RecordForce {
  double magnitude, azimuth, altitude, x, y, z;
};

// Computes the record's instant (Universal Time = local time - zone), the
// Moon's and the Sun's apparent topocentric places and distances, and the sum
// of their pulls; the state is overwritten in the fixed order Moon, Sun, total
// force. The Earth's position comes from the slot 3 of terms.
// Reentrant on distinct states: reads the terms, writes only s.
// The site is the state's latitude, longitude (radians, WEST positive, as the
// data file's header gives them once decoded with packed_scale) and time_zone
// (days east of Greenwich). r must pass record_fault.
RecordForce record_force(EphemerisState& s, const DataRecord& r, const PlanetTerms& terms);

// The same with the Earth's terms read from the files, through the process-wide
// term cache, at each instant (not thread-safe). terms: prefix of the terms
// files' names ("" the working folder). With the Earth's terms missing, the
// result is NaN.
RecordForce record_force(EphemerisState& s, const DataRecord& r, const std::string& terms);

}  // namespace syzygy
