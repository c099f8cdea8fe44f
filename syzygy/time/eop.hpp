#pragma once
// Earth orientation parameters as the IERS publishes them, read from a file:
// UT1 - UTC, the polar motion x, y and the celestial pole offsets dX, dY (with
// respect to the IAU 2006/2000A precession-nutation), daily at 0h UTC.
//
// Two formats are read, told apart by their first line:
//  - the EOP 14 C04 series (eopc04_IAU2000.62-now: a header, then one line a
//    day from 1962, FORMAT(3I4,I7,2F11.6,2F12.7,2F11.6,2F11.6,2F11.7,2F12.6)),
//    all observed values;
//  - finals2000A (finals2000A.all, .data, .daily: one 185-column line a day,
//    Bulletin A with its predictions, and Bulletin B). Where a line has
//    Bulletin B values they are taken, otherwise Bulletin A's, field group by
//    field group (UT1 - UTC; x and y; dX and dY); lines with no UT1 - UTC or
//    no polar-motion flag at the end of the file (dates announced but not yet
//    filled) are left out. The last observed day is the day before the first
//    line flagged P (prediction) for UT1 - UTC or polar motion.
//
// Interpolation (EopInterpolation): linear between the two daily values
// around the instant, by default, or four-point Lagrange over the two values
// on either side (the IERS's interpolation routine, without its tidal terms).
// UT1 - UTC steps by a second at a leap second; the step is removed before
// interpolating (each day-to-day difference less its nearest whole second),
// so the value on a day that ends in a leap second is that day's own up to
// its end, as the leap-second conversions expect. Linear interpolation agrees
// with astropy's IERS tables on the same files to under 1 us and 1 uas (the
// test measures it); four-point Lagrange differs from linear by up to 51 us
// in UT1 - UTC and 0.16 mas in x, y over the C04 series from 2000 (0.9 mas in
// x, y from 1962). Before 1972 UTC stepped by fractions of a second, which
// the C04 series' UT1 - UTC carries and neither interpolation removes: a day
// with such a step is off by up to the step (0.1 s) between its ends.
//
// Instants are UTC two-part Julian Days (the convention of leap_seconds.hpp).

#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace syzygy {

/// An EOP file that cannot be used: what() names the file, the line and the
/// field ("finals2000A.all:120: UT1-UTC (columns 59-68): not a number: 'x'").
class EopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class EopFormat { c04, finals2000a };
enum class EopInterpolation { linear, lagrange4 };

/// What a value rests on: observed days, predicted days (finals2000A after
/// its last observed day), or nothing (before the first day or after the last).
enum class EopStatus { observed, predicted, before_data, after_data };

/// The Earth's orientation at one instant.
struct EopValue {
  double ut1_minus_utc_s = std::numeric_limits<double>::quiet_NaN();  // UT1 - UTC, seconds
  double x_rad = std::numeric_limits<double>::quiet_NaN();   // polar motion x (towards 0 longitude), radians
  double y_rad = std::numeric_limits<double>::quiet_NaN();   // polar motion y (towards 90 degrees west), radians
  double dx_rad = std::numeric_limits<double>::quiet_NaN();  // celestial pole offset dX, radians (NaN where none)
  double dy_rad = std::numeric_limits<double>::quiet_NaN();  // celestial pole offset dY, radians
  EopStatus status = EopStatus::before_data;
  /// Estimated error of UT1 - UTC (seconds, one sigma): the file's own on
  /// observed days; after the last observed day the Bulletin A rule
  /// predicted_ut1_error_s. NaN before the data.
  double ut1_error_s = std::numeric_limits<double>::quiet_NaN();
};

/// The estimated error (seconds, one sigma) of UT1 - UTC days_ahead days
/// after the last observed day, by the rule Bulletin A states for its
/// predictions: 0.00025 s * days_ahead^0.75 (10 ms at 140 days, 21 ms at a
/// year, 0.12 s at 10 years). Published for the year of a prediction; beyond
/// it, a lower bound for the library's Delta-T extrapolation joined on at the
/// end of the data. 0 for days_ahead <= 0.
double predicted_ut1_error_s(double days_ahead);

/// A table of daily Earth orientation parameters. Immutable; copies share one
/// table, and one value may be used from any number of threads.
class EarthOrientation {
 public:
  /// Reads a C04 or finals2000A file (the format from its first line).
  /// Throws EopError naming the file, line and field of a malformed value, a
  /// day not after the day before, or a file with no daily line.
  static EarthOrientation load(const std::filesystem::path& file,
                               EopInterpolation interpolation = EopInterpolation::linear);
  /// The same from text; name stands for the file in messages.
  static EarthOrientation parse(std::string_view text, const std::string& name,
                                EopInterpolation interpolation = EopInterpolation::linear);

  /// The values at the UTC instant utc1 + utc2 (Julian Day, UTC). Before the
  /// first day or after the last: every value NaN and the status saying so
  /// (ut1_error_s after the last day still estimated from the last observed
  /// day); the last day itself is in the data.
  EopValue at_utc(double utc1, double utc2 = 0) const;

  EopFormat format() const { return data_->format; }
  EopInterpolation interpolation() const { return interpolation_; }
  const std::string& source() const { return data_->source; }
  std::size_t days() const { return data_->mjd.size(); }
  /// First and last day in the table, and the last observed day (Modified
  /// Julian Days, 0h UTC); for a C04 file the last observed day is the last.
  double first_mjd() const { return data_->mjd.front(); }
  double last_mjd() const { return data_->mjd.back(); }
  double last_observed_mjd() const { return data_->last_observed_mjd; }

 private:
  struct Data {
    EopFormat format = EopFormat::c04;
    std::string source;
    std::vector<double> mjd;                 // 0h UTC, increasing
    std::vector<double> ut1, x, y, dx, dy;   // s; arcsec; arcsec (NaN where none)
    std::vector<double> ut1_error;           // s (NaN where none)
    double last_observed_mjd = std::numeric_limits<double>::quiet_NaN();
  };
  friend struct EopReader;
  EarthOrientation(std::shared_ptr<const Data> data, EopInterpolation interpolation)
      : data_(std::move(data)), interpolation_(interpolation) {}

  std::shared_ptr<const Data> data_;
  EopInterpolation interpolation_ = EopInterpolation::linear;
};

}  // namespace syzygy
