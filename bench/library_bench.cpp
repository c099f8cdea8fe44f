// Per-call cost of the library's routines beside ERFA's for the same job: the
// Earth's heliocentric position (the full series of slot 3, terms in memory)
// against eraEpv00, the Moon's geocentric position against eraMoon98, the
// nutation against eraNut80 and the Greenwich mean sidereal time against
// eraGmst82. Each benchmark steps its instant by about a day per call so that
// no result can be reused.

#include <benchmark/benchmark.h>
#include <erfa.h>

#include "syzygy/syzygy.hpp"

namespace {

constexpr double j2000 = 2451545.0;
constexpr double day_in_centuries = 1.0 / 36525;

void BM_EarthHeliocentric(benchmark::State& state) {
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(syzygy::slot_earth);
  double T = 0.1;
  for (auto _ : state) {
    syzygy::SphericalCoord earth;
    syzygy::terms_heliocentric(syzygy::slot_earth, T, earth);
    benchmark::DoNotOptimize(earth);
    T += day_in_centuries;
  }
  syzygy::free_all_body_terms();
}

void BM_EraEpv00(benchmark::State& state) {
  double d = 3652.5;
  for (auto _ : state) {
    double pvh[2][3], pvb[2][3];
    benchmark::DoNotOptimize(eraEpv00(j2000, d, pvh, pvb));
    benchmark::DoNotOptimize(pvh);
    d += 1;
  }
}

void BM_MoonPosition(benchmark::State& state) {
  double T = 0.1;
  for (auto _ : state) {
    syzygy::SphericalCoord moon;
    syzygy::moon_position(T, moon);
    benchmark::DoNotOptimize(moon);
    T += day_in_centuries;
  }
}

void BM_EraMoon98(benchmark::State& state) {
  double d = 3652.5;
  for (auto _ : state) {
    double pv[2][3];
    eraMoon98(j2000, d, pv);
    benchmark::DoNotOptimize(pv);
    d += 1;
  }
}

void BM_Nutation(benchmark::State& state) {
  double T = 0.1;
  for (auto _ : state) {
    double dpsi, deps;
    syzygy::nutation(T, dpsi, deps);
    benchmark::DoNotOptimize(dpsi);
    benchmark::DoNotOptimize(deps);
    T += day_in_centuries;
  }
}

void BM_EraNut80(benchmark::State& state) {
  double d = 3652.5;
  for (auto _ : state) {
    double dpsi, deps;
    eraNut80(j2000, d, &dpsi, &deps);
    benchmark::DoNotOptimize(dpsi);
    benchmark::DoNotOptimize(deps);
    d += 1;
  }
}

void BM_MeanSiderealTime(benchmark::State& state) {
  double T = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(syzygy::mean_sidereal_time(T));
    T += day_in_centuries;
  }
}

void BM_EraGmst82(benchmark::State& state) {
  double d = 3652.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eraGmst82(j2000, d));
    d += 1;
  }
}

BENCHMARK(BM_EarthHeliocentric);
BENCHMARK(BM_EraEpv00);
BENCHMARK(BM_MoonPosition);
BENCHMARK(BM_EraMoon98);
BENCHMARK(BM_Nutation);
BENCHMARK(BM_EraNut80);
BENCHMARK(BM_MeanSiderealTime);
BENCHMARK(BM_EraGmst82);

}  // namespace

BENCHMARK_MAIN();
