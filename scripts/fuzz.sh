#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for
# SECONDS seconds (default 30), starting from its seed corpus in fuzz/corpus.
# Fails on any crash, timeout (over 2 s for one input) or sanitizer report;
# the input that caused it is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)
build=build/fuzz

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSYZYGY_BUILD_FUZZ=ON -DSYZYGY_BUILD_TESTS=OFF >/dev/null
targets=(data_file_fuzz terms_fuzz date_fuzz spk_fuzz)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/${t%_fuzz}"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"${t%_fuzz}"/* "$corpus"/ 2>/dev/null || true
  max_len=4096
  [[ $t == terms_fuzz || $t == spk_fuzz ]] && max_len=65536
  echo "fuzz: $t for $seconds s"
  if ! "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -timeout=2 -max_len="$max_len" \
      -artifact_prefix="$build/findings/$t-" -print_final_stats=1 2>"$build/$t.log"; then
    echo "fuzz: $t FAILED (see $build/$t.log and $build/findings/)" >&2
    tail -n 30 "$build/$t.log" >&2
    status=1
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: " "$build/$t.log" | tail -n 3
  fi
done
exit $status
