// The result lines built without stdio against printf's conversions.

#include "app/gravity/report_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

using Force = syzygy::RecordForce;
using gravity::LineText;
using Record = syzygy::DataRecord;

std::string printf_report(const Record& r, const Force& f) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "\n%0*ld\t%8.4f\t%g\t%g\t%g\t%g\t%g\t%g ", r.date_digits, r.date, r.hour, f.magnitude,
                f.azimuth, f.altitude, f.z, f.x, f.y);
  return buf;
}

std::string printf_console(const Record& r, const Force& f) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "\n%0*ld\t%8.4f\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g ",
                r.date_digits, r.date, r.hour, f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y);
  return buf;
}

void expect_as_printf(const Record& r, const Force& f) {
  ASSERT_EQ(LineText::report(r, f).view(), printf_report(r, f));
  ASSERT_EQ(LineText::console(r, f).view(), printf_console(r, f));
}

// Values where the two could part: rounding ties at the last digit kept
// (exact binary fractions), the switch between fixed and exponent forms,
// signed zeros, subnormals, extremes, NaN and infinities.
TEST(LineText, SameCharactersAsPrintfOnEdgeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double edges[] = {0.0, -0.0, 0.03125, 0.5, 2.5, 1.0625, 123456.5, 1234567.5, 999999.5, 9999995.0,
                          1e-4, 9.9999995e-5, 0.0001, 1e-5, 1e5, 1e6, 1e7, 1.5e-300, 4.9e-324,
                          std::numeric_limits<double>::max(), -3.14159265358979, inf, -inf,
                          std::numeric_limits<double>::quiet_NaN(), 1.1102230246251565e-16};
  const double hours[] = {0.0, 10.30, 23.5959, 0.03125, 16.00005, 0.00005, 12.34565};
  // Dates with the digits they were written with (0: not from a file): 000101 keeps its zeros.
  const std::pair<long, int> dates[] = {{101, 0}, {101, 6}, {50615, 6}, {981216, 6}, {19981216, 8},
                                        {-5, 0}, {20991231, 8}, {1000101, 8}};
  for (const double v : edges) {
    SCOPED_TRACE(v);
    expect_as_printf(Record{981216, 10.30, 0}, Force{v, -v, v / 3, v * 7, v, 1.0});
  }
  for (const double h : hours)
    for (const auto& [d, digits] : dates) expect_as_printf(Record{d, h, 0, digits}, Force{1, 2, 3, 4, 5, 6});
}

// Forces of the sizes the records give, and raw bit patterns, at random.
TEST(LineText, SameCharactersAsPrintfOnRandomValues) {
  std::mt19937_64 gen(20240102);
  std::uniform_real_distribution<double> unit(-1, 1), hour(0, 24);
  std::uniform_int_distribution<int> exponent(-12, 3);
  for (int i = 0; i < 200000; ++i) {
    auto scaled = [&] { return unit(gen) * std::pow(10.0, exponent(gen)); };
    const Force f{std::abs(scaled()), unit(gen) * 3.2, unit(gen) * 1.6, scaled(), scaled(), scaled()};
    expect_as_printf(Record{20240102 + i % 28, hour(gen), 0}, f);
  }
  for (int i = 0; i < 100000; ++i) {
    double v[6];
    for (double& x : v) {
      const std::uint64_t bits = gen();
      std::memcpy(&x, &bits, sizeof x);
    }
    expect_as_printf(Record{19000101, 12.0, 0}, Force{v[0], v[1], v[2], v[3], v[4], v[5]});
  }
}

}  // namespace
