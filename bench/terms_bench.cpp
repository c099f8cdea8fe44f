// Cost of the planetary series: one evaluation of the Earth's and of Saturn's
// terms, and one load-and-free cycle of the Earth's slot (both files opened,
// the index record and the whole block read, the block released).

#include <benchmark/benchmark.h>

#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"

namespace {

void evaluate(benchmark::State& state, int body) {
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  syzygy::load_body_terms(body);
  double T = 0.2;
  for (auto _ : state) {
    syzygy::SphericalCoord r;
    syzygy::terms_heliocentric(body, T, r);
    benchmark::DoNotOptimize(r);
    T += 1e-9;
  }
  state.counters["terms"] = syzygy::term_slot(body).total;
  syzygy::free_all_body_terms();
}

void BM_EarthHeliocentric(benchmark::State& state) { evaluate(state, 3); }
void BM_SaturnHeliocentric(benchmark::State& state) { evaluate(state, 6); }

void BM_EarthLoadAndFree(benchmark::State& state) {
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (auto _ : state) {
    syzygy::load_body_terms(3);
    benchmark::DoNotOptimize(syzygy::term_slot(3).terms);
    syzygy::free_body_terms(3);
  }
}

BENCHMARK(BM_EarthHeliocentric);
BENCHMARK(BM_SaturnHeliocentric);
BENCHMARK(BM_EarthLoadAndFree);

}  // namespace

BENCHMARK_MAIN();
