// Cost of the planetary series: one evaluation of the Earth's and of Saturn's
// terms, and one load-and-free cycle of the Earth's slot (both files opened,
// the index record and the whole block read, the block released); the same
// for a PlanetTerms value: a load of all nine slots, one Earth evaluation.

#include <benchmark/benchmark.h>

#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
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
    syzygy::load_body_terms(syzygy::slot_earth);
    benchmark::DoNotOptimize(syzygy::term_slot(syzygy::slot_earth).terms);
    syzygy::free_body_terms(syzygy::slot_earth);
  }
}

void BM_PlanetTermsLoad(benchmark::State& state) {
  for (auto _ : state) {
    const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
    benchmark::DoNotOptimize(&terms);
  }
}

void BM_PlanetTermsEarthHeliocentric(benchmark::State& state) {
  const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  double T = 0.2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(terms.heliocentric(syzygy::slot_earth, T));
    T += 1e-9;
  }
  state.counters["terms"] = terms.term_count(syzygy::slot_earth);
}

BENCHMARK(BM_EarthHeliocentric);
BENCHMARK(BM_SaturnHeliocentric);
BENCHMARK(BM_EarthLoadAndFree);
BENCHMARK(BM_PlanetTermsLoad);
BENCHMARK(BM_PlanetTermsEarthHeliocentric);

}  // namespace

BENCHMARK_MAIN();
