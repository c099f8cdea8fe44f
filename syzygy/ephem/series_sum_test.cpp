#include "syzygy/ephem/internal/series_sum.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/series_kernel.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"

namespace {

constexpr double cos_error_bound = 2.5e-16;  // as stated in series_sum.hpp
using syzygy::pi;

// The plain loop the vector sum replaces.
double scalar_series_sum(std::span<const syzygy::PeriodicTerm> terms, double tau) {
  double sum = 0.0;
  for (const syzygy::PeriodicTerm& t : terms) sum += t.a * std::cos(t.b + t.c * tau);
  return sum;
}

// Largest |series_cos(x) - cos(x)| over the arguments, against the extended
// precision cosine of the same double.
double worst_cos_error(const std::vector<double>& x) {
  std::vector<double> y(x.size());
  syzygy::series_cos(x.data(), y.data(), x.size());
  double worst = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    worst = std::fmax(worst, static_cast<double>(std::fabs(y[i] - std::cos(static_cast<long double>(x[i])))));
  return worst;
}

TEST(SeriesCos, WithinTheStatedBoundOverTheKernelRange) {
  std::mt19937_64 rng(15);
  for (const double range : {1.0, 10.0, 1e3, 1e5, 1.6e6}) {
    std::uniform_real_distribution<double> pick(-range, range);
    std::vector<double> x(200000);
    for (double& v : x) v = pick(rng);
    EXPECT_LE(worst_cos_error(x), cos_error_bound) << "|x| up to " << range;
  }
  // Near the quadrant boundaries (odd multiples of pi/4) and the zeros (pi/2
  // multiples), where the reduction and the choice of polynomial change.
  std::vector<double> x;
  for (const long k : {1L, 2L, 3L, 5L, 7L, 101L, 9999L, 1000001L, 2000001L})
    for (const double at : {k * pi / 4, k * pi / 2})
      for (int step = -40; step <= 40; ++step) x.push_back(at * (1 + step * 1e-16));
  EXPECT_LE(worst_cos_error(x), cos_error_bound);
}

TEST(SeriesCos, OutsideTheKernelRangeGivesTheLibraryCosine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // One out-of-range argument among in-range ones, in a batch and in a short tail.
  std::vector<double> x = {0.5, 1.6e6, 1.6000001e6, -3e9, 0.0, -0.0, 1e300, 2.0, 3.0, nan, -inf, inf};
  std::vector<double> y(x.size());
  syzygy::series_cos(x.data(), y.data(), x.size());
  EXPECT_EQ(y[2], std::cos(x[2]));
  EXPECT_EQ(y[3], std::cos(x[3]));
  EXPECT_EQ(y[6], std::cos(x[6]));
  EXPECT_EQ(y[4], 1.0);
  EXPECT_EQ(y[5], 1.0);
  EXPECT_TRUE(std::isnan(y[9]) && std::isnan(y[10]) && std::isnan(y[11]));
  for (const std::size_t i : {0, 1, 7, 8})
    EXPECT_NEAR(y[i], std::cos(static_cast<long double>(x[i])), cos_error_bound) << x[i];
}

TEST(SeriesCos, EveryLengthAndInPlace) {
  // Lengths around the batch size: each element as when computed alone.
  for (std::size_t n = 0; n <= 19; ++n) {
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = 0.37 * i - 2.1;
    syzygy::series_cos(x.data(), y.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      double alone;
      syzygy::series_cos(&x[i], &alone, 1);
      EXPECT_EQ(y[i], alone) << n << " " << i;
    }
    syzygy::series_cos(x.data(), x.data(), n);
    EXPECT_EQ(x, y);
  }
}

// The paired kernel: the cosines are series_cos's bits, the sines within the
// same bound, in and beyond the kernel's range, at every length around the batch.
TEST(SeriesSincos, SineAndCosineFromOneReduction) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 rng(24);
  std::uniform_real_distribution<double> pick(-2e3, 2e3);
  std::vector<double> x(50000);
  for (double& v : x) v = pick(rng);
  for (const double odd : {0.0, -0.0, pi / 2, -pi, 1.6e6, 1.7e6, -3e9, 1e300, nan}) x.push_back(odd);
  for (std::size_t n : {x.size(), std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{13}}) {
    const double* in = n == x.size() ? x.data() : x.data() + x.size() - n;
    std::vector<double> s(n), c(n), cos_only(n);
    syzygy::internal::series_sincos(in, s.data(), c.data(), n);
    syzygy::series_cos(in, cos_only.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const double v = in[i];
      if (std::isnan(v)) {
        EXPECT_TRUE(std::isnan(s[i]) && std::isnan(c[i]));
        continue;
      }
      EXPECT_EQ(std::bit_cast<std::uint64_t>(c[i]), std::bit_cast<std::uint64_t>(cos_only[i])) << v;
      if (std::fabs(v) > 1.6e6) {
        EXPECT_EQ(s[i], std::sin(v)) << v;
      } else {
        EXPECT_NEAR(s[i], std::sin(static_cast<long double>(v)), cos_error_bound) << v;
      }
    }
  }
}

// The columns laid out for PlanetTerms give the record sum's bits for every
// slot, through series of every length (padded to whole batches), and NaN for
// a non-finite time.
TEST(TermColumns, SameBitsAsTheRecordSum) {
  const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (int body = 0; body <= 8; ++body) {
    syzygy::load_body_terms(body);
    const syzygy::TermSlotView slot = syzygy::term_slot(body);
    ASSERT_NE(slot.terms, nullptr) << body;
    const syzygy::internal::TermColumns columns = syzygy::internal::term_columns(*slot.index, slot.terms);
    for (double T = -47; T <= 47; T += 0.731) {
      const syzygy::SphericalCoord a = syzygy::internal::term_columns_sums(columns, T);
      const syzygy::SphericalCoord b = syzygy::term_series_sums(*slot.index, slot.terms, T);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a.longitude), std::bit_cast<std::uint64_t>(b.longitude)) << body << " " << T;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a.latitude), std::bit_cast<std::uint64_t>(b.latitude)) << body << " " << T;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(a.radius), std::bit_cast<std::uint64_t>(b.radius)) << body << " " << T;
    }
    const syzygy::SphericalCoord n = terms.series_sums(body, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(n.longitude) && std::isnan(n.latitude) && std::isnan(n.radius)) << body;
  }
  syzygy::free_all_body_terms();
}

// Every series of every slot of the built terms files over four millennia of
// T, against the plain loop: each series within 1e-12 of the sum of its
// amplitudes (the scale of its terms; a series may pass through zero), the
// portable path bit for bit the same as the one the machine takes, and the
// evaluator's coordinate sums within 1e-12 relative.
TEST(SeriesSum, MatchesThePlainLoopForEverySlot) {
  for (int body = 0; body <= 8; ++body) {
    syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
    syzygy::load_body_terms(body);
    const syzygy::TermSlotView slot = syzygy::term_slot(body);
    ASSERT_NE(slot.terms, nullptr) << body;
    for (double T = -20; T <= 20; T += 0.37) {
      const double tau = T / 10;
      const syzygy::PeriodicTerm* term = slot.terms;
      double coord[3];
      for (int c = 0; c < 3; ++c) {
        double sum = 0, power = 1;
        for (int p = 0; p < 6; ++p) {
          const std::span<const syzygy::PeriodicTerm> run(term, slot.index->series[6 * c + p].count);
          term += run.size();
          double scale = 0;
          for (const syzygy::PeriodicTerm& t : run) scale += std::fabs(t.a);
          const double fast = syzygy::series_sum(run, tau), plain = scalar_series_sum(run, tau);
          EXPECT_LE(std::fabs(fast - plain), 1e-12 * scale) << body << " " << 6 * c + p << " T " << T;
          EXPECT_EQ(fast, syzygy::series_sum_portable(run, tau)) << body << " " << 6 * c + p << " T " << T;
          sum += plain * power;
          power *= tau;
        }
        coord[c] = sum;
      }
      syzygy::SphericalCoord sums;
      syzygy::terms_series_sums(body, T, sums);
      EXPECT_NEAR(sums.longitude, coord[0], 1e-12 * std::fabs(coord[0])) << body << " T " << T;
      EXPECT_NEAR(sums.latitude, coord[1], 1e-12 * std::fabs(coord[1])) << body << " T " << T;
      EXPECT_NEAR(sums.radius, coord[2], 1e-12 * std::fabs(coord[2])) << body << " T " << T;
    }
  }
  syzygy::free_all_body_terms();
}

TEST(SeriesSum, EmptyRunAndNonFiniteTime) {
  const syzygy::PeriodicTerm terms[] = {{1.0, 0.5, 10.0}, {2.0, -0.5, 3.0}};
  EXPECT_EQ(syzygy::series_sum({}, 0.3), 0.0);
  EXPECT_TRUE(std::isnan(syzygy::series_sum(terms, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(syzygy::series_sum(terms, std::numeric_limits<double>::infinity())));
}

}  // namespace
