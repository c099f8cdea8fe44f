#pragma once
// The text of one record's result line, for the report and for the console,
// formatted without stdio: the same characters as the printf conversions
// named below, in the C locale.

#include <cstddef>
#include <string_view>

#include "syzygy/pull/record_force.hpp"

namespace gravity {

/// Room for one line: two fields of at most 20 characters and six numbers of at
/// most 24 (the longest %g of a double), with separators.
inline constexpr std::size_t line_capacity = 256;

/// A line built in a fixed buffer; the view stays valid while the value lives.
class LineText {
 public:
  std::string_view view() const { return {buf_, size_}; }

  /// "\n%0*ld\t%8.4f\t%g\t%g\t%g\t%g\t%g\t%g ": date (zero-padded to the
  /// digits it was written with: 000101 stays 000101), hour, magnitude,
  /// azimuth, altitude, z, x, y.
  static LineText report(const syzygy::DataRecord& r, const syzygy::RecordForce& f);

  /// "\n%0*ld\t%8.4f\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g ": the same
  /// values for the console.
  static LineText console(const syzygy::DataRecord& r, const syzygy::RecordForce& f);

 private:
  // The line of report and console: each force value as %W.Pg.
  static LineText result_line(const syzygy::DataRecord& r, const syzygy::RecordForce& f, int width, int precision);
  void put(char c) { buf_[size_++] = c; }
  // v in decimal, with zeros before it up to digits (0: none); v >= 0 when padded.
  void put_long(long v, int digits = 0);
  // %W.Pf (width 0: no padding).
  void put_fixed(double v, int width, int precision);
  // %W.Pg (width 0: no padding).
  void put_general(double v, int width, int precision);

  char buf_[line_capacity];
  std::size_t size_ = 0;
};

}  // namespace gravity
