/*
 * Reads BLQ ocean-loading text into per-station amplitude and phase tables, finds a station by
 * name and sums eleven constituents into a displacement at an instant. parse_blq walks the lines
 * with two pieces of state, in_block and row: a name line opens a station, then exactly six
 * numeric rows fill amplitude_m (rows 0-2) and phase_deg (rows 3-5) before the next name is
 * allowed. Each refusal throws BlqError through fail, which prefixes source and line.
 * ocean_loading_displacement turns TT and the UT1 day fraction into Doodson's variables and
 * evaluates the table of arguments and nodal terms below against a station's coefficients.
 */
#include "syzygy/tides/ocean_loading.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "syzygy/core/units.hpp"
#include "syzygy/tides/internal/fundamental_arguments.hpp"

namespace syzygy {

namespace {

// Indexed by column j, so the names in messages match the file's column order and the constituents
// table.
constexpr const char* constituent_names[loading_constituent_count] = {"M2", "S2", "N2", "K2", "K1", "O1",
                                                                      "P1", "Q1", "Mf", "Mm", "Ssa"};
// Indexed by the parser's row counter 0..5.
constexpr const char* row_names[6] = {"up amplitudes", "west amplitudes", "south amplitudes",
                                      "up phases",     "west phases",     "south phases"};

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits only on spaces and tabs; runs of them give no empty fields.
std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The field as a finite number, or false.
bool parse_number(std::string_view field, double& value) {
  const char* first = field.data();
  const char* last = first + field.size();
  const std::from_chars_result r = std::from_chars(first, last, value);
  // The whole field must be consumed, so "x114.0" or "1.2a" fail; "nan" and "inf" parse but are
  // refused by the finiteness test.
  return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

bool all_numbers(const std::vector<std::string_view>& fields) {
  double v = 0;
  for (std::string_view f : fields)
    if (!parse_number(f, v)) return false;
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Messages read "source:line: why", e.g. "test.blq:3: the west amplitudes ...".
[[noreturn]] void fail(const std::string& source, long line, const std::string& why) {
  throw BlqError(source + ":" + std::to_string(line) + ": " + why);
}

}  // namespace

std::vector<OceanLoadingStation> parse_blq(std::istream& in, const std::string& source) {
  std::vector<OceanLoadingStation> stations;
  std::string text;
  long line_no = 0;
  bool in_block = false;
  int row = 0;
  while (std::getline(in, text)) {
    ++line_no;
    const std::string_view t = trim(text);
    // Comment lines are skipped inside a block too, so "$$" lines may sit between a name and its
    // rows.
    if (t.empty() || t.starts_with("$$")) continue;
    const std::vector<std::string_view> fields = split(t);
    if (!in_block) {
      // A line of two or more numbers here is a stray row; a single number is accepted as a
      // station name.
      if (fields.size() > 1 && all_numbers(fields)) {
        if (stations.empty()) fail(source, line_no, "a row of numbers where a station name is expected");
        fail(source, line_no,
             "a row of numbers where a station name is expected (station " + stations.back().name +
                 " already has its 6 rows)");
      }
      // Linear scan with case folding, so "onsa" after "ONSA" is refused.
      for (const OceanLoadingStation& s : stations)
        if (lower(s.name) == lower(t))
          fail(source, line_no, "station " + std::string(t) + " is given twice (first at line " +
                                    std::to_string(s.line) + ")");
      OceanLoadingStation s;
      s.name = std::string(t);
      s.line = static_cast<int>(line_no);
      stations.push_back(std::move(s));
      in_block = true;
      row = 0;
      continue;
    }
    OceanLoadingStation& s = stations.back();
    // row is 0..5 here because in_block is cleared when it reaches 6.
    const std::string where = "the " + std::string(row_names[row]) + " of station " + s.name;
    if (fields.size() != loading_constituent_count)
      fail(source, line_no,
           where + " hold " + std::to_string(fields.size()) + " fields, not " +
               std::to_string(loading_constituent_count));
    for (int j = 0; j < loading_constituent_count; ++j) {
      const std::string field_name =
          "field " + std::to_string(j + 1) + " (" + constituent_names[j] + ") of " + where;
      double v = 0;
      if (!parse_number(fields[j], v))
        fail(source, line_no, field_name + ": '" + std::string(fields[j]) + "' is not a finite number");
      if (row < 3) {
        if (v < 0) fail(source, line_no, field_name + ": a negative amplitude, " + std::string(fields[j]));
        s.amplitude_m[row][j] = v;
      } else {
        // Both bounds are inclusive: -360 and 360 pass, 400.5 fails.
        if (v < -360 || v > 360)
          fail(source, line_no, field_name + ": phase " + std::string(fields[j]) + " is outside -360..360 degrees");
        s.phase_deg[row - 3][j] = v;
      }
    }
    // After the sixth row the next non-comment line must be a name again.
    if (++row == 6) in_block = false;
  }
  // Only bad() is an error; the end of input leaves getline failing without it.
  if (in.bad()) fail(source, line_no, "read error after this line");
  // line_no is the last line read, so a cut block names where the text ended and the line of its
  // name.
  if (in_block)
    fail(source, line_no,
         "station " + stations.back().name + " (line " + std::to_string(stations.back().line) + ") ends after " +
             std::to_string(row) + " of its 6 rows");
  // An empty or comment-only text, e.g. a header of two lines, gives "source:2: no station".
  if (stations.empty()) fail(source, line_no, "no station in the file");
  return stations;
}

std::vector<OceanLoadingStation> read_blq(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw BlqError(path.string() + ": cannot be read: " + std::strerror(errno));
  return parse_blq(in, path.string());
}

// The returned reference points into stations and holds only while that vector is unchanged.
const OceanLoadingStation& find_station(const std::vector<OceanLoadingStation>& stations, std::string_view name) {
  const std::string wanted = lower(trim(name));
  for (const OceanLoadingStation& s : stations)
    if (lower(s.name) == wanted) return s;
  std::string held;
  // Names joined by ", " in file order, e.g. "Onsala, KIRO".
  for (const OceanLoadingStation& s : stations) held += (held.empty() ? "" : ", ") + s.name;
  throw BlqError("no station " + std::string(trim(name)) + " among those held: " + held);
}

namespace {


// A constituent's argument as multiples of Doodson's variables (tau, s, h, p,
// N' = -N, p_s), its phase offset (degrees) in the loading phases' convention
// and its nodal factor f = f0 + f1 cos N + f2 cos 2N and angle
// u = u1 sin N + u2 sin 2N (degrees), N the longitude of the Moon's node.
struct Constituent {
  signed char tau, s, h, p, np, ps;
  double offset_deg;
  double f0, f1, f2;
  double u1, u2;
};

// Rows in column order. f and u are in the file's convention: for M2 at N = 0, f = 1 - 0.037 =
// 0.963 and u = 0; at N = 90 degrees f = 1 and u = -2.1 degrees.
constexpr Constituent constituents[loading_constituent_count] = {
    {2, 0, 0, 0, 0, 0, 0, 1.000, -0.037, 0, -2.1, 0},         // M2  255.555
    {2, 2, -2, 0, 0, 0, 0, 1, 0, 0, 0, 0},                    // S2  273.555
    {2, -1, 0, 1, 0, 0, 0, 1.000, -0.037, 0, -2.1, 0},        // N2  245.655
    {2, 2, 0, 0, 0, 0, 0, 1.024, 0.286, 0.008, -17.7, 0.7},   // K2  275.555
    {1, 1, 0, 0, 0, 0, 90, 1.006, 0.115, -0.009, -8.9, 0.7},  // K1  165.555
    {1, -1, 0, 0, 0, 0, -90, 1.009, 0.187, -0.015, 10.8, -1.3},  // O1  145.555
    {1, 1, -2, 0, 0, 0, -90, 1, 0, 0, 0, 0},                     // P1  163.555
    {1, -2, 0, 1, 0, 0, -90, 1.009, 0.187, -0.015, 10.8, -1.3},  // Q1  135.655
    {0, 2, 0, 0, 0, 0, 0, 1.043, 0.414, 0, -23.7, 2.7},          // Mf  075.555
    {0, 1, 0, -1, 0, 0, 0, 1.000, -0.130, 0, 0, 0},              // Mm  065.455
    {0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0},                        // Ssa 057.555
};

}  // namespace

LocalDisplacement ocean_loading_displacement(const OceanLoadingStation& station, double jd_tt1, double jd_tt2,
                                             double ut1_day_fraction) {
  // Any non-finite input yields NaN on every axis rather than a partial sum.
  if (!std::isfinite(jd_tt1) || !std::isfinite(jd_tt2) || !std::isfinite(ut1_day_fraction)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  // Julian centuries of TT from J2000; the epoch is taken off jd_tt1 before adding jd_tt2 to keep
  // precision.
  const double T = ((jd_tt1 - 2451545.0) + jd_tt2) / 36525.0;
  const tides_internal::DelaunayArguments a = tides_internal::delaunay_arguments(T);
  const double pi = 3.14159265358979323846;
  // Doodson's variables from the Delaunay ones.
  const double s = a.f + a.om;                  // Moon's mean longitude
  const double h = s - a.d;                     // Sun's mean longitude
  const double p = s - a.l;                     // longitude of the Moon's perigee
  const double node = a.om;                     // longitude of the Moon's ascending node N
  const double ps = h - a.lp;                   // longitude of the Sun's perigee
  // Mean lunar time: the Greenwich sidereal angle plus pi less the Moon's mean longitude.
  const double tau = tides_internal::greenwich_mean_sidereal_time(T, ut1_day_fraction) + pi - s;

  double sum[3] = {0, 0, 0};  // up, west, south
  for (int j = 0; j < loading_constituent_count; ++j) {
    const Constituent& c = constituents[j];
    // np multiplies N' = -N, hence the subtraction of node.
    const double chi = c.tau * tau + c.s * s + c.h * h + c.p * p - c.np * node + c.ps * ps + c.offset_deg * rad_per_deg;
    const double f = c.f0 + c.f1 * std::cos(node) + c.f2 * std::cos(2 * node);
    const double u = (c.u1 * std::sin(node) + c.u2 * std::sin(2 * node)) * rad_per_deg;
    // k runs over the file's up, west and south rows of amplitudes and phase lags.
    for (int k = 0; k < 3; ++k)
      sum[k] += f * station.amplitude_m[k][j] * std::cos(chi + u - station.phase_deg[k][j] * rad_per_deg);
  }
  // West and south are negated into east and north; a west sum of 0.002 m gives east -0.002 m.
  return {-sum[1], -sum[2], sum[0]};
}

}  // namespace syzygy
