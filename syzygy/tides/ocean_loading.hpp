#pragma once
// Ocean tide loading: the station coefficient files (BLQ) that the ocean
// loading service writes, and the loading displacement they give at an
// instant.
//
// A BLQ file holds comment lines starting with "$$" and, for each station, a
// name line and six rows of eleven numbers, one column per constituent in the
// order M2 S2 N2 K2 K1 O1 P1 Q1 Mf Mm Ssa: the amplitudes (m) of the up, west
// and south displacement, then their phase lags (degrees, relative to
// Greenwich, lags positive). Up, west and south are the file's own axes; the
// displacement below is turned to east, north and up.
//
// The displacement is the eleven-constituent sum
//   c(t) = sum_j f_j A_cj cos(chi_j(t) + u_j - phi_cj),
// chi_j the constituent's astronomical argument at Greenwich in the
// convention of the loading phases (the phase of the tide-generating
// potential with the latitude factors cos^2 phi, sin 2phi and
// 1/2 - 3/2 sin^2 phi: Doodson's arguments, the diurnal K1 advanced and O1,
// P1, Q1 retarded by 90 degrees), and f_j, u_j the classical nodal factor
// and angle of the lunar constituents (functions of the longitude of the
// Moon's node, as in standard tidal-analysis texts such as Pugh, Tides,
// Surges and Mean Sea-Level, 1987). The smaller waves of each band, which the
// full model interpolates from these eleven by the admittance across the tidal
// potential's spectrum (342 waves), are left out: the sum alone is commonly
// 1.5-6 mm (up) from that model at coastal sites.

#include <array>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/tides/solid_displacement.hpp"

namespace syzygy {

/// The eleven constituents of a BLQ file, in its column order.
enum class LoadingConstituent { m2, s2, n2, k2, k1, o1, p1, q1, mf, mm, ssa };
inline constexpr int loading_constituent_count = 11;

/// One station's coefficients as the file gives them.
struct OceanLoadingStation {
  std::string name;
  int line = 0;  ///< line of the file holding the station's name (1-based)
  /// Amplitudes (m), rows up, west, south; columns as LoadingConstituent.
  std::array<std::array<double, loading_constituent_count>, 3> amplitude_m{};
  /// Phase lags (degrees), same rows and columns.
  std::array<std::array<double, loading_constituent_count>, 3> phase_deg{};
};

/// A BLQ file refused: the message names the file, the line and the field.
class BlqError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The stations of a BLQ text read from in; source names it in messages.
/// Refuses (BlqError naming source, line and field) a row with other than
/// eleven numbers, a field that is not a finite number, a negative amplitude,
/// a phase outside -360..360 degrees, a block cut short by the end of the
/// text, a station name given twice (letter case ignored) and a text holding
/// no station.
std::vector<OceanLoadingStation> parse_blq(std::istream& in, const std::string& source);

/// The stations of the BLQ file at path. Throws BlqError naming the path when
/// it cannot be read, and as parse_blq.
std::vector<OceanLoadingStation> read_blq(const std::filesystem::path& path);

/// The station called name (letter case and surrounding blanks ignored).
/// Throws BlqError listing the stations held when there is none of that name.
const OceanLoadingStation& find_station(const std::vector<OceanLoadingStation>& stations, std::string_view name);

/// The loading displacement of the station (m, east, north, up) at
/// jd_tt1 + jd_tt2 (Julian Day, TT) with ut1_day_fraction the fraction of the
/// UT1 day elapsed then (0 at midnight; UTC serves). NaN for a non-finite
/// time. Reentrant.
LocalDisplacement ocean_loading_displacement(const OceanLoadingStation& station, double jd_tt1, double jd_tt2,
                                             double ut1_day_fraction);

}  // namespace syzygy
