#pragma once
// Osculating heliocentric elements of asteroids and comets read from the Minor
// Planet Center's published files: the one-line orbit format of MPCORB.DAT
// (packed designations and epochs) and the comet elements file CometEls.txt.
// Angles are degrees referred to the ecliptic and equinox of J2000.0, distances
// AU, times Julian Days of Terrestrial Time (TT).

#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace syzygy {

/// Which of the two files a record came from.
enum class SmallBodyKind { asteroid, comet };

/// One body's elements as published.
struct SmallBodyElements {
  SmallBodyKind kind = SmallBodyKind::asteroid;
  std::string packed;       // packed designation as written ("00001", "K07Tf8A", "0001P", "CJ95O010")
  std::string designation;  // unpacked: "1", "2007 TA418", "1P", "C/1995 O1"
  std::string name;         // "Ceres", "Halley", "Hale-Bopp"; empty when the file gives none
  std::string label;        // the readable form the file gives: "(1) Ceres", "1P/Halley"
  double epoch_jd = 0;      // osculation epoch, JD (TT) at 0h; NaN for a comet whose file gives none
  double perihelion_jd = 0; // time of perihelion passage, JD (TT); asteroids: NaN
  double mean_anomaly = 0;  // at the epoch, degrees [0, 360); comets: 0 (at perihelion_jd)
  double semi_major_axis = 0;  // a, AU; comets: NaN (q / (1 - e) when e < 1)
  double perihelion_distance = 0;  // q, AU; asteroids: a (1 - e)
  double mean_motion = 0;   // n, degrees per day as published; comets: NaN
  double eccentricity = 0;  // [0, 1) for asteroids; any e >= 0 for comets
  double argument_of_perihelion = 0;  // omega, degrees [0, 360)
  double ascending_node = 0;          // Omega, degrees [0, 360)
  double inclination = 0;             // i, degrees [0, 180]
  double absolute_magnitude = 0;  // asteroids: H; comets: g. NaN when blank
  double slope = 0;               // asteroids: G (0.15 when blank); comets: k (NaN when blank)
};

/// A line that could not be read: where it is, which field, and why.
struct SmallBodyProblem {
  std::string file;     // the source's name as given
  long line = 0;        // 1-based
  std::string field;    // the field at fault ("epoch", "eccentricity", ...)
  std::string message;  // "file:line: field: what is wrong"
};

/// What a file held: the good records in file order and the lines skipped.
struct SmallBodyFile {
  std::vector<SmallBodyElements> bodies;
  std::vector<SmallBodyProblem> problems;
};

/// A file that cannot be opened or read at all.
class SmallBodyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One asteroid from a line of MPCORB.DAT (columns 1-202; those past the
/// readable designation may be missing). Throws std::invalid_argument with
/// "field: what is wrong" when a field is malformed or out of range.
SmallBodyElements parse_mpcorb_line(std::string_view line);

/// One comet from a line of CometEls.txt (columns 1-158 at least up to the
/// designation and name). Throws std::invalid_argument as parse_mpcorb_line.
SmallBodyElements parse_comet_line(std::string_view line);

/// Asteroids from MPCORB text. A header, when present, ends at a line of
/// dashes and is skipped; blank lines and lines beginning with '#' are skipped
/// everywhere. Any other line that does not read is reported and skipped.
SmallBodyFile read_mpcorb(std::istream& in, const std::string& source);

/// Comets from CometEls text; blank lines and '#' lines are skipped, any other
/// line that does not read is reported and skipped.
SmallBodyFile read_comet_elements(std::istream& in, const std::string& source);

/// The file at path, read as comet elements when its first record line has an
/// orbit type letter (C, P, D, X, I, A) in column 5 and as MPCORB otherwise.
/// Throws SmallBodyFileError when it cannot be opened or read.
SmallBodyFile read_small_bodies(const std::filesystem::path& path);

/// The number of a packed permanent number: five digits, a letter A-Z / a-z
/// and four digits (100000..619999), or '~' and four base-62 digits (620000
/// and up). Nothing for any other text.
std::optional<long> unpack_number(std::string_view packed);

/// A packed provisional designation (7 columns) unpacked: "K07Tf8A" is
/// "2007 TA418", "J95O010" (a comet's) is "1995 O1", "PLS2040" is "2040 P-L".
/// Nothing for a malformed one.
std::optional<std::string> unpack_provisional(std::string_view packed);

/// Julian Day (TT, 0h) of a packed date "K239D" (2023 September 13): century
/// I, J, K (1800, 1900, 2000), two digits of the year, month 1-9 A-C, day 1-9
/// A-V. Nothing for a malformed one.
std::optional<double> unpack_epoch(std::string_view packed);

/// The body of bodies named by query, compared without regard to case or
/// surrounding spaces with its designation ("1", "2007 TA418", "C/1995 O1"),
/// its name ("Ceres", "Hale-Bopp"), its label ("(1) Ceres", "1P/Halley") or its
/// packed designation. Null when none matches.
const SmallBodyElements* find_small_body(const std::vector<SmallBodyElements>& bodies,
                                         std::string_view query);

}  // namespace syzygy
