#pragma once
// General-perturbations mean element sets of Earth satellites, read from
// two-line element files (TLE) and from Orbit Mean-Elements Messages (OMM) in
// their CSV and XML forms. The elements are mean elements of the SGP4/SDP4
// model (TEME frame of the epoch, WGS-72 constants); they mean nothing to any
// other propagator.

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace syzygy {

/// One element set as published. Angles in degrees, mean motion in revolutions
/// per day (the Kozai mean motion of the model), epoch in UTC.
struct ElementSet {
  std::string name;                  // object name; empty when the file gives none
  long catalog_number = 0;           // 0..339999 (Alpha-5 "A0000" is 100000)
  char classification = 'U';         // U, C or S
  std::string international_designator;  // as written ("58002B" or "1958-002B"); may be empty
  int epoch_year = 0;                // full year, 1957..2056 from a TLE
  double epoch_day = 0;              // day of the year, 1.0 = 1 January 0h UTC
  double epoch_jd = 0;               // epoch, Julian Day (UTC): whole part, ends in .5
  double epoch_jd_fraction = 0;      // epoch, fraction of a day after epoch_jd, [0, 1)
  double mean_motion_dot = 0;        // first derivative of mean motion / 2, rev/day^2
  double mean_motion_ddot = 0;       // second derivative of mean motion / 6, rev/day^3
  double bstar = 0;                  // drag term, 1/Earth radii
  int ephemeris_type = 0;            // 0 for SGP4 elements
  int element_set_number = 0;
  double inclination = 0;            // degrees, [0, 180]
  double raan = 0;                   // right ascension of the ascending node, degrees, [0, 360)
  double eccentricity = 0;           // [0, 1)
  double argument_of_perigee = 0;    // degrees, [0, 360)
  double mean_anomaly = 0;           // degrees, [0, 360)
  double mean_motion = 0;            // revolutions per day, > 0
  long revolution_number = 0;        // revolutions at epoch
};

/// A record that could not be read: where it is, which field, and why.
struct ElementSetProblem {
  std::string file;   // the source's name as given
  long line = 0;      // 1-based: the offending line (TLE, CSV); in XML the line where the
                      // <omm> message opens, or of the element whose text is unreadable
  std::string field;  // the field at fault ("checksum", "eccentricity", ...)
  std::string message;  // "file:line: field: what is wrong"
};

/// What a file held: the good element sets in file order, and the records
/// skipped, each with its reason.
struct ElementSetFile {
  std::vector<ElementSet> sets;
  std::vector<ElementSetProblem> problems;
};

/// A file that cannot be opened or read at all.
class ElementSetFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Whether the modulo-10 checksum in column 69 of each TLE line is verified.
/// Verification is the rule; `ignore` is for test sets with unmaintained sums.
enum class TleChecksum { verify, ignore };

/// One element set from its two TLE lines (an optional name beside them).
/// Columns beyond 69 are ignored. Throws std::invalid_argument naming the
/// field (message "field: what is wrong") when a line is malformed.
ElementSet parse_tle(std::string_view line1, std::string_view line2, std::string_view name = {},
                     TleChecksum checksum = TleChecksum::verify);

/// Modulo-10 checksum of the first 68 columns of a TLE line: digits count
/// their value, '-' counts 1, everything else 0.
int tle_checksum(std::string_view line);

/// Element sets from TLE text: pairs of lines "1 ..." and "2 ...", each pair
/// optionally preceded by a name line (a "0 " prefix is removed). Blank lines
/// are skipped. source names the text in messages.
ElementSetFile read_tle(std::istream& in, const std::string& source,
                        TleChecksum checksum = TleChecksum::verify);

/// Element sets from an OMM file in CSV form: a header line naming the columns
/// (any order; OBJECT_NAME, EPOCH, MEAN_MOTION, ECCENTRICITY, INCLINATION,
/// RA_OF_ASC_NODE, ARG_OF_PERICENTER, MEAN_ANOMALY, NORAD_CAT_ID and BSTAR are
/// required), then one record per line.
ElementSetFile read_omm_csv(std::istream& in, const std::string& source);

/// Element sets from an OMM file in XML form: each `<omm>` element's metadata,
/// mean elements and TLE parameters, read by a small reader for that element
/// layout only (no DTD, no entities beyond the five predefined ones, CDATA
/// refused). Elements outside `<omm>` are ignored.
ElementSetFile read_omm_xml(std::istream& in, const std::string& source);

/// The file at path read by its form: ".xml" as OMM XML, ".csv" as OMM CSV,
/// anything else as TLE. Throws ElementSetFileError when it cannot be opened.
ElementSetFile read_element_sets(const std::filesystem::path& path);

}  // namespace syzygy
