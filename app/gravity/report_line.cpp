#include "app/gravity/report_line.hpp"

#include <charconv>
#include <cstring>

namespace gravity {

namespace {

// Longest field: a %.Pg of a double with P <= 17 needs at most 24 characters,
// a long 20. The fixed field comes before the six general ones and is cut to
// the room they leave (a %.4f below 1e9, as record hours are, has at most 14).
constexpr std::size_t field_room = 32;
constexpr std::size_t general_tail = 6 * (1 + 24) + 1;

}  // namespace

void LineText::put_long(long v, int digits) {
  char field[field_room];
  const auto res = std::to_chars(field, field + sizeof field, v);
  const std::size_t n = static_cast<std::size_t>(res.ptr - field);
  const std::size_t width = digits > 0 && digits < 20 ? static_cast<std::size_t>(digits) : 0;
  if (n < width) {
    std::memset(buf_ + size_, '0', width - n);
    size_ += width - n;
  }
  std::memcpy(buf_ + size_, field, n);
  size_ += n;
}

namespace {

// Copies the field right-aligned in width into out at size; returns the new size.
std::size_t place(char* out, std::size_t size, const char* field, std::size_t n, int width) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (n < w) {
    std::memset(out + size, ' ', w - n);
    size += w - n;
  }
  std::memcpy(out + size, field, n);
  return size + n;
}

}  // namespace

void LineText::put_fixed(double v, int width, int precision) {
  char field[400];  // %.Pf of a double up to 1e308 with P <= 60
  const auto res = std::to_chars(field, field + sizeof field, v, std::chars_format::fixed, precision);
  std::size_t n = res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - field) : 0;
  const std::size_t room = line_capacity - general_tail - size_ - static_cast<std::size_t>(width);
  if (n > room) n = room;
  size_ = place(buf_, size_, field, n, width);
}

void LineText::put_general(double v, int width, int precision) {
  char field[field_room];
  const auto res = std::to_chars(field, field + sizeof field, v, std::chars_format::general, precision);
  const std::size_t n = static_cast<std::size_t>(res.ptr - field);
  size_ = place(buf_, size_, field, n, width);
}

// "\n", the date as written (zeros before it up to its digits), a tab, the hour as %8.4f, then the six force values, each
// after a tab in %WIDTH.PRECISIONg, and a closing space.
LineText LineText::result_line(const syzygy::DataRecord& r, const syzygy::RecordForce& f, int width, int precision) {
  LineText t;
  t.put('\n');
  t.put_long(r.date, r.date_digits);
  t.put('\t');
  t.put_fixed(r.hour, 8, 4);
  for (const double v : {f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y}) {
    t.put('\t');
    t.put_general(v, width, precision);
  }
  t.put(' ');
  return t;
}

LineText LineText::report(const syzygy::DataRecord& r, const syzygy::RecordForce& f) { return result_line(r, f, 0, 6); }

LineText LineText::console(const syzygy::DataRecord& r, const syzygy::RecordForce& f) { return result_line(r, f, 11, 7); }

}  // namespace gravity
