// Satellite positions per second: one element set propagated over an array of
// instants one second apart, near Earth (SGP4) and deep space with the half-day
// resonance (SDP4), then the same near-Earth job timed against python3-sgp4's
// array API (bench/peer_sgp4.py) with the ratio of the two rates printed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "syzygy/syzygy.hpp"

namespace {

// A low orbit (98 deg, 14.4 rev/day) and a Molniya orbit (12 h resonance).
constexpr const char* leo[2] = {
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"};
constexpr const char* molniya[2] = {
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"};

std::vector<double> one_second_steps(std::size_t n) {
  std::vector<double> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = static_cast<double>(i) / 60.0;  // minutes
  return t;
}

void propagate_array(benchmark::State& state, const char* const lines[2]) {
  const syzygy::Sgp4 sat(syzygy::parse_tle(lines[0], lines[1]));
  const std::vector<double> times = one_second_steps(static_cast<std::size_t>(state.range(0)));
  std::vector<syzygy::TemeState> out(times.size());
  for (auto _ : state) {
    sat.propagate(times, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Sgp4NearEarthArray(benchmark::State& state) { propagate_array(state, leo); }
void BM_Sdp4ResonantArray(benchmark::State& state) { propagate_array(state, molniya); }
BENCHMARK(BM_Sgp4NearEarthArray)->Arg(86400);
BENCHMARK(BM_Sdp4ResonantArray)->Arg(86400);

// Positions per CPU-second of this library on the near-Earth job, best of three.
double own_rate(std::size_t n) {
  const syzygy::Sgp4 sat(syzygy::parse_tle(leo[0], leo[1]));
  const std::vector<double> times = one_second_steps(n);
  std::vector<syzygy::TemeState> out(n);
  double best = 1e300;
  for (int k = 0; k < 3; ++k) {
    const std::clock_t c0 = std::clock();
    sat.propagate(times, out);
    benchmark::DoNotOptimize(out.data());
    best = std::min(best, static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
  }
  return static_cast<double>(n) / best;
}

// The peer's rate, or 0 when python3 with the sgp4 package is not there.
double peer_rate(std::size_t n) {
  const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string cmd = std::string(python) + " " SGP4_PEER_SCRIPT " '" + leo[0] + "' '" + leo[1] +
                          "' " + std::to_string(n) + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0.0;
  double rate = 0.0;
  if (std::fscanf(p, "%lf", &rate) != 1) rate = 0.0;
  return pclose(p) == 0 ? rate : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  constexpr std::size_t n = 86400 * 5;  // five days at one-second steps
  const double own = own_rate(n);
  const double peer = peer_rate(n);
  std::printf("near-Earth positions per CPU-second: syzygy %.3g", own);
  if (peer > 0.0)
    std::printf(", python3-sgp4 sgp4_array %.3g, ratio %.2f\n", peer, own / peer);
  else
    std::printf(" (python3-sgp4 not available)\n");
  return 0;
}
