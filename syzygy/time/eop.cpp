#include "syzygy/time/eop.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "syzygy/core/internal/text_lines.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double mjd_zero = 2400000.5;  // JD of MJD 0

// A fixed-column field: columns first..last, counted from 1 as the formats'
// descriptions count them.
struct Field {
  int first, last;
  const char* name;
};

// C04: year, month, day, MJD, x, y, UT1-UTC, LOD, dX, dY, then the errors.
constexpr Field c04_mjd{13, 19, "MJD"};
constexpr Field c04_x{20, 30, "x"};
constexpr Field c04_y{31, 41, "y"};
constexpr Field c04_ut1{42, 53, "UT1-UTC"};
constexpr Field c04_dx{66, 76, "dX"};
constexpr Field c04_dy{77, 87, "dY"};
constexpr Field c04_ut1_error{110, 120, "UT1-UTC error"};

// finals2000A: Bulletin A in columns 1-134, Bulletin B in 135-185.
constexpr Field fin_mjd{8, 15, "MJD"};
constexpr Field fin_pm_flag{17, 17, "polar motion flag"};
constexpr Field fin_x{19, 27, "x (Bulletin A)"};
constexpr Field fin_y{38, 46, "y (Bulletin A)"};
constexpr Field fin_ut1_flag{58, 58, "UT1-UTC flag"};
constexpr Field fin_ut1{59, 68, "UT1-UTC"};
constexpr Field fin_ut1_error{69, 78, "UT1-UTC error"};
constexpr Field fin_dx{98, 106, "dX (Bulletin A)"};
constexpr Field fin_dy{117, 125, "dY (Bulletin A)"};
constexpr Field fin_x_b{135, 144, "x (Bulletin B)"};
constexpr Field fin_y_b{145, 154, "y (Bulletin B)"};
constexpr Field fin_ut1_b{155, 165, "UT1-UTC (Bulletin B)"};
constexpr Field fin_dx_b{166, 175, "dX (Bulletin B)"};
constexpr Field fin_dy_b{176, 185, "dY (Bulletin B)"};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The text of a field, spaces trimmed; empty where the line stops short.
std::string_view text_of(std::string_view line, const Field& f) {
  const std::size_t from = static_cast<std::size_t>(f.first - 1);
  if (line.size() <= from) return {};
  return trimmed(line.substr(from, static_cast<std::size_t>(f.last - f.first + 1)));
}

bool is_number(std::string_view s, double& value) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

// A finals2000A line: "YYMMDD" (digits or spaces), a space, then the MJD as
// ddddd.dd.
bool looks_like_finals(std::string_view line) {
  if (line.size() < 15) return false;
  for (int i = 0; i < 6; ++i)
    if (line[i] != ' ' && (line[i] < '0' || line[i] > '9')) return false;
  if (line[6] != ' ') return false;
  double v = 0;
  return text_of(line, fin_mjd).find('.') != std::string_view::npos && is_number(text_of(line, fin_mjd), v);
}

// A C04 day: year, month and day as integers, then the MJD.
bool looks_like_c04(std::string_view line) {
  if (line.size() < 19) return false;
  for (std::size_t i = 0; i < 19; ++i)
    if (line[i] != ' ' && (line[i] < '0' || line[i] > '9')) return false;
  return line[3] != ' ' && line[18] != ' ';
}

}  // namespace

double predicted_ut1_error_s(double days_ahead) {
  if (std::isnan(days_ahead)) return nan;
  return days_ahead > 0 ? 0.00025 * std::pow(days_ahead, 0.75) : 0.0;
}

struct EopReader {
  const std::string& name;
  long line_no = 0;

  [[noreturn]] void fail(const std::string& why) const {
    throw EopError(name + ":" + std::to_string(line_no) + ": " + why);
  }

  // A field that must hold a number.
  double number(std::string_view line, const Field& f) const {
    double v = 0;
    const std::string_view t = text_of(line, f);
    if (t.empty())
      fail(std::string(f.name) + " (columns " + std::to_string(f.first) + "-" + std::to_string(f.last) +
           "): missing");
    if (!is_number(t, v))
      fail(std::string(f.name) + " (columns " + std::to_string(f.first) + "-" + std::to_string(f.last) +
           "): not a number: '" + std::string(t) + "'");
    return v;
  }
  // A field that may be blank (NaN).
  double optional(std::string_view line, const Field& f) const {
    return text_of(line, f).empty() ? nan : number(line, f);
  }
  char flag(std::string_view line, const Field& f) const {
    const std::string_view t = text_of(line, f);
    if (t.empty()) return ' ';
    if (t != "I" && t != "P")
      fail(std::string(f.name) + " (column " + std::to_string(f.first) + "): not I or P: '" + std::string(t) + "'");
    return t[0];
  }

  // The MJD field: a whole day.
  double day(std::string_view line, const Field& f) const {
    const double mjd = number(line, f);
    if (mjd != std::floor(mjd) || std::fabs(mjd) > 1e7)
      fail(std::string(f.name) + " (columns " + std::to_string(f.first) + "-" + std::to_string(f.last) +
           "): not a day at 0h UTC: '" + std::string(text_of(line, f)) + "'");
    return mjd;
  }

  void add_day(EarthOrientation::Data& d, double mjd) const {
    if (!d.mjd.empty() && !(mjd > d.mjd.back()))
      fail("MJD " + std::to_string(static_cast<long>(mjd)) + " not after the day before");
    d.mjd.push_back(mjd);
  }

  void read(std::string_view text, EarthOrientation::Data& d) {
    // The first non-blank line says the format.
    bool decided = false, in_data = false;
    bool predicted = false, unfilled = false;
    long unfilled_line = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::string_view line = internal::next_line(text, pos);
      ++line_no;
      if (line.find('\0') != std::string_view::npos || line.find('\t') != std::string_view::npos)
        fail("not a fixed-column text line (a NUL byte or a tab)");
      if (trimmed(line).empty()) continue;
      if (!decided) {
        d.format = looks_like_finals(line) ? EopFormat::finals2000a : EopFormat::c04;
        decided = true;
      }
      if (d.format == EopFormat::c04) {
        if (!in_data && !looks_like_c04(line)) continue;  // the header
        in_data = true;
        add_day(d, day(line, c04_mjd));
        d.x.push_back(number(line, c04_x));
        d.y.push_back(number(line, c04_y));
        d.ut1.push_back(number(line, c04_ut1));
        d.dx.push_back(number(line, c04_dx));
        d.dy.push_back(number(line, c04_dy));
        d.ut1_error.push_back(optional(line, c04_ut1_error));
        continue;
      }
      // finals2000A
      const double mjd = day(line, fin_mjd);
      const char pm_flag = flag(line, fin_pm_flag);
      const double ut1_a = optional(line, fin_ut1);
      if (pm_flag == ' ' || std::isnan(ut1_a)) {
        // A day announced but not filled: only at the end of the file.
        if (!unfilled) unfilled_line = line_no;
        unfilled = true;
        continue;
      }
      if (unfilled) {
        line_no = unfilled_line;
        fail("a day without UT1-UTC or polar motion before days with them");
      }
      const char ut1_flag = flag(line, fin_ut1_flag);
      if ((pm_flag == 'P' || ut1_flag == 'P') && !predicted) {
        d.last_observed_mjd = d.mjd.empty() ? mjd - 1 : d.mjd.back();
        predicted = true;
      }
      add_day(d, mjd);
      const double ut1_b = optional(line, fin_ut1_b);
      d.ut1.push_back(std::isnan(ut1_b) ? ut1_a : ut1_b);
      d.ut1_error.push_back(optional(line, fin_ut1_error));
      const double x_b = optional(line, fin_x_b), y_b = optional(line, fin_y_b);
      const bool pm_b = !std::isnan(x_b) && !std::isnan(y_b);
      d.x.push_back(pm_b ? x_b : number(line, fin_x));
      d.y.push_back(pm_b ? y_b : number(line, fin_y));
      const double dx_b = optional(line, fin_dx_b), dy_b = optional(line, fin_dy_b);
      const bool nut_b = !std::isnan(dx_b) && !std::isnan(dy_b);
      d.dx.push_back((nut_b ? dx_b : optional(line, fin_dx)) / 1000);  // mas to arcsec
      d.dy.push_back((nut_b ? dy_b : optional(line, fin_dy)) / 1000);
    }
    line_no = 0;
    if (d.mjd.empty()) throw EopError(name + ": no daily line of the C04 or finals2000A format");
    if (!predicted) d.last_observed_mjd = d.mjd.back();
  }
};

EarthOrientation EarthOrientation::load(const std::filesystem::path& file, EopInterpolation interpolation) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EopError(file.string() + ": cannot be opened");
  // The whole file in one read: a C04 series is some 3.5 MB.
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw EopError(file.string() + ": read error");
  return parse(text, file.string(), interpolation);
}

EarthOrientation EarthOrientation::parse(std::string_view text, const std::string& name,
                                         EopInterpolation interpolation) {
  auto data = std::make_shared<Data>();
  data->source = name;
  EopReader reader{name};
  reader.read(text, *data);
  return EarthOrientation(std::move(data), interpolation);
}

EopValue EarthOrientation::at_utc(double utc1, double utc2) const {
  EopValue out;
  const Data& d = *data_;
  // The UTC day (0h) and the fraction of it, as the table's days count.
  const double jd_big = std::fabs(utc1) >= std::fabs(utc2) ? utc1 : utc2;
  const double jd_small = std::fabs(utc1) >= std::fabs(utc2) ? utc2 : utc1;
  const double sum = (jd_big - mjd_zero) + jd_small;
  if (!std::isfinite(sum)) return out;
  const double day = std::floor(sum);
  const double fraction = ((jd_big - mjd_zero) - day) + jd_small;
  const double t = day + fraction;  // MJD, UTC
  const std::size_t n = d.mjd.size();
  if (t < d.mjd.front()) return out;
  if (t > d.mjd.back()) {
    out.status = EopStatus::after_data;
    out.ut1_error_s = predicted_ut1_error_s(t - d.last_observed_mjd);
    return out;
  }
  // Nodes i0 <= t < i0 + 1 (the last day itself: i0 the one before it).
  const std::size_t above = static_cast<std::size_t>(std::upper_bound(d.mjd.begin(), d.mjd.end(), t) - d.mjd.begin());
  const std::size_t i1 = std::clamp<std::size_t>(above, 1, std::max<std::size_t>(n - 1, 1));
  const std::size_t i0 = n > 1 ? i1 - 1 : 0;
  // The nodes used: two for linear, four for Lagrange (shifted inwards at
  // the ends of the table).
  std::size_t k0 = i0, k1 = std::min(i1, n - 1);
  if (interpolation_ == EopInterpolation::lagrange4 && n >= 4) {
    k0 = std::min(i0 >= 1 ? i0 - 1 : 0, n - 4);
    k1 = k0 + 3;
  }
  // The level of UT1 - UTC at the day at or below t: steps of a leap second
  // removed from the differences on either side.
  double ut1[4] = {};
  const std::size_t count = k1 - k0 + 1;
  const std::size_t at = (above >= 1 ? std::min(above - 1, n - 1) : 0) - k0;  // index of the day at or below t
  ut1[at] = d.ut1[k0 + at];
  for (std::size_t j = at + 1; j < count; ++j) {
    const double step = d.ut1[k0 + j] - d.ut1[k0 + j - 1];
    ut1[j] = ut1[j - 1] + (step - std::round(step));
  }
  for (std::size_t j = at; j-- > 0;) {
    const double step = d.ut1[k0 + j + 1] - d.ut1[k0 + j];
    ut1[j] = ut1[j + 1] - (step - std::round(step));
  }
  // Weights of the nodes at t.
  double w[4] = {};
  if (count == 1) {
    w[0] = 1;
  } else if (count == 2) {
    const double m0 = d.mjd[k0], m1 = d.mjd[k1];
    const double f = ((day - m0) + fraction) / (m1 - m0);
    w[0] = 1 - f;
    w[1] = f;
  } else {
    for (std::size_t j = 0; j < count; ++j) {
      double p = 1;
      for (std::size_t k = 0; k < count; ++k)
        if (k != j) p *= ((day - d.mjd[k0 + k]) + fraction) / (d.mjd[k0 + j] - d.mjd[k0 + k]);
      w[j] = p;
    }
  }
  auto blend = [&](const double* v, bool leveled) {
    if (count == 2) {  // as v0 + f (v1 - v0), so that a constant stays exact
      const double v0 = leveled ? v[0] : v[k0], v1 = leveled ? v[1] : v[k1];
      return v0 + w[1] * (v1 - v0);
    }
    double s = 0;
    for (std::size_t j = 0; j < count; ++j) s += w[j] * (leveled ? v[j] : v[k0 + j]);
    return s;
  };
  out.ut1_minus_utc_s = blend(ut1, true);
  out.x_rad = blend(d.x.data(), false) * rad_per_arcsec;
  out.y_rad = blend(d.y.data(), false) * rad_per_arcsec;
  out.dx_rad = blend(d.dx.data(), false) * rad_per_arcsec;
  out.dy_rad = blend(d.dy.data(), false) * rad_per_arcsec;
  if (t <= d.last_observed_mjd) {
    out.status = EopStatus::observed;
    const double e0 = d.ut1_error[i0], e1 = d.ut1_error[std::min(i1, n - 1)];
    out.ut1_error_s = std::max(e0, e1);
  } else {
    out.status = EopStatus::predicted;
    out.ut1_error_s = predicted_ut1_error_s(t - d.last_observed_mjd);
  }
  return out;
}

}  // namespace syzygy
