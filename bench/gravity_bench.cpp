// Throughput of the gravity program: the whole program on a 10,000-record data
// file (console lines on, and with --quiet), and, in the same run, the parts of
// one record: the arithmetic of a record with extra hours (two evaluations of
// the Earth's series, the Moon's series, two nutations; a record without them
// makes one of each), one reading of the terms pair (once per run, and when a
// file changes), the whole record in-process, its parts alone (the Earth's
// series, the Moon's, the nutation), and the floor of ~5,000 scalar cosines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "syzygy/syzygy.hpp"

namespace {

constexpr int records = 10000;
const std::string dir = SYZYGY_BENCH_TMPDIR;

// A New York data file of daily records at 16.00 from 2000 January 1.
std::string data_file() {
  const std::string path = dir + "/gravity-10000.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "Lat 40.4251 Lon 74.0021 TZ -5 New York\nDate Hour Extra Index\n");
  for (int i = 0; i < records; ++i) {
    syzygy::DateTime d;
    syzygy::calendar_from_jd(2451544.5 + i, d);
    std::fprintf(f, "%04d%02d%02d 16.00 0 %.2f\n", d.year, d.month, int(d.day), 10000 + 0.5 * i);
  }
  std::fclose(f);
  return path;
}

void BM_GravityProgram(benchmark::State& state) {
  const bool quiet = state.range(0) != 0;
  const std::string cmd = std::string("'") + GRAVITY_EXE + "'" + (quiet ? " --quiet" : "") + " '" +
                          data_file() + "' '" + dir + "/gravity-report.txt' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("gravity failed");
  state.counters["records/s"] =
      benchmark::Counter(double(records) * state.iterations(), benchmark::Counter::kIsRate);
}

const syzygy::PlanetTerms& planet_terms() {
  static const syzygy::PlanetTerms t = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  return t;
}

// The arithmetic of one record with extra hours, the terms already in memory.
void BM_RecordArithmetic(benchmark::State& state) {
  const syzygy::PlanetTerms& t = planet_terms();
  double T = 0.1;
  for (auto _ : state) {
    syzygy::SphericalCoord moon;
    double dpsi, deps;
    const syzygy::SphericalCoord sun = syzygy::sun_geocentric(t, T);
    syzygy::nutation(T, dpsi, deps);
    syzygy::moon_position(T, moon);
    const syzygy::SphericalCoord earth = t.heliocentric(syzygy::slot_earth, T);
    syzygy::nutation(T, dpsi, deps);
    benchmark::DoNotOptimize(sun);
    benchmark::DoNotOptimize(earth);
    benchmark::DoNotOptimize(moon);
    benchmark::DoNotOptimize(dpsi);
    T += 1.0 / 36525;
  }
  state.counters["records/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One reading of the terms pair, as the program does at start-up and again
// when a file changes.
void BM_TermsPairRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR));
}

// One whole record in-process (arithmetic and reductions), no output.
void BM_RecordForce(benchmark::State& state) {
  const syzygy::Sky sky(planet_terms());
  const syzygy::PullSite site = syzygy::pull_site_from_header(syzygy::DataSite{40.4251, 74.0021, -5, ""});
  long date = 20000101;
  for (auto _ : state) {
    benchmark::DoNotOptimize(syzygy::record_pull(site, syzygy::DataRecord{date, 16.0, 0}, sky));
    date = date % 100 < 28 ? date + 1 : date - 27;
  }
  state.counters["records/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The parts of a record without extra hours, one each: the Earth's series,
// the Moon's, the nutation.
void BM_PartEarth(benchmark::State& state) {
  const syzygy::PlanetTerms& t = planet_terms();
  double T = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.heliocentric(syzygy::slot_earth, T));
    T += 1.0 / 36525;
  }
}

void BM_PartMoon(benchmark::State& state) {
  double T = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(syzygy::moon_place(T));
    T += 1.0 / 36525;
  }
}

void BM_PartNutation(benchmark::State& state) {
  double T = 0.1;
  for (auto _ : state) {
    double dpsi, deps;
    syzygy::nutation(T, dpsi, deps);
    benchmark::DoNotOptimize(dpsi);
    benchmark::DoNotOptimize(deps);
    T += 1.0 / 36525;
  }
}

// The floor: the number of cosines one record needs, with the library's cos.
void BM_CosineFloor(benchmark::State& state) {
  const int earth_terms = planet_terms().term_count(syzygy::slot_earth);
  const int cosines = 2 * earth_terms + 2 * 63 + 165;  // two Earth evaluations, two nutations, the Moon
  double x = 0.1;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < cosines; ++i) sum += std::cos(x + i * 0.7);
    benchmark::DoNotOptimize(sum);
    x += 1e-3;
  }
  state.counters["cosines"] = cosines;
  state.counters["records/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GravityProgram)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordArithmetic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TermsPairRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordForce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartEarth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartMoon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartNutation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CosineFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
