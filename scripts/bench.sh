#!/usr/bin/env bash
# Throughput of gravity beside the astropy peer on the same generated records,
# then the library's per-call figures beside ERFA's.
#
#   scripts/bench.sh [RECORDS]     (default 20000 daily records, New York site)
#
# Builds the Release tree build/release (benchmarks on), writes the records to
# build/release/bench-tmp/, runs gravity with its default options (console
# lines to /dev/null), then with --jobs 1 when the program has that option,
# then bench/peer_astropy.py under Debian's /usr/bin/python3, one after the
# other. Rates are records per second of elapsed time; the CPU-time rates
# (user + system) are printed beside them, being steadier on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-20000}
[[ $records =~ ^[1-9][0-9]*$ ]] || { echo "bench: RECORDS must be a positive integer" >&2; exit 2; }

scripts/setup.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_BENCH=ON >/dev/null
nice cmake --build "$build" -j2 --target gravity planet_terms library_bench >/dev/null

tmp=$build/bench-tmp
mkdir -p "$tmp"
data=$tmp/records-$records.txt
python3 bench/make_records.py "$data" --count "$records"

gravity=$build/app/gravity/gravity
timer=()
[[ -x /usr/bin/time ]] && timer=(/usr/bin/time -f '%e %U %S %M' -o "$tmp/time.txt")

# run_gravity LABEL ARGS...: runs gravity on the records and prints its rates;
# sets gravity_wall_rate and gravity_cpu_rate.
run_gravity() {
  local label=$1 wall cpu rss
  shift
  if ((${#timer[@]})); then
    "${timer[@]}" "$gravity" "$@" "$data" "$tmp/report.txt" >/dev/null
    read -r wall user sys rss <"$tmp/time.txt"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    rss="${rss} kB peak resident"
  else
    local TIMEFORMAT='%R %U %S'
    read -r wall user sys < <({ time "$gravity" "$@" "$data" "$tmp/report.txt" >/dev/null; } 2>&1)
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    rss="peak memory not measured (no /usr/bin/time)"
  fi
  gravity_wall_rate=$(awk -v n="$records" -v t="$wall" 'BEGIN { printf "%.0f", n / t }')
  gravity_cpu_rate=$(awk -v n="$records" -v t="$cpu" 'BEGIN { printf "%.0f", n / t }')
  printf '%-22s %8.2f s wall %8.2f s CPU  %9s rec/s wall %9s rec/s CPU  %s\n' \
    "$label" "$wall" "$cpu" "$gravity_wall_rate" "$gravity_cpu_rate" "$rss"
}

echo "== $records daily records, New York, extra hours 0 ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
run_gravity "gravity"
default_wall=$gravity_wall_rate default_cpu=$gravity_cpu_rate
jobs1_wall="" jobs1_cpu=""
if grep -q -- '--jobs' < <("$gravity" --help 2>&1); then
  run_gravity "gravity --jobs 1" --jobs 1
  jobs1_wall=$gravity_wall_rate jobs1_cpu=$gravity_cpu_rate
else
  echo "gravity --jobs 1       (no --jobs option in this build)"
fi

peer_out=$(/usr/bin/python3 bench/peer_astropy.py "$data")
read -r peer_n peer_wall peer_cpu < <(sed -n 's/^peer: \([0-9]*\) records in \([0-9.]*\) s wall, \([0-9.]*\) s CPU.*/\1 \2 \3/p' <<<"$peer_out")
peer_wall_rate=$(awk -v n="$peer_n" -v t="$peer_wall" 'BEGIN { printf "%.1f", n / t }')
peer_cpu_rate=$(awk -v n="$peer_n" -v t="$peer_cpu" 'BEGIN { printf "%.1f", n / t }')
printf '%-22s %8.2f s wall %8.2f s CPU  %9s rec/s wall %9s rec/s CPU\n' \
  "astropy peer" "$peer_wall" "$peer_cpu" "$peer_wall_rate" "$peer_cpu_rate"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo "ratio gravity / peer:        $(ratio "$default_wall" "$peer_wall_rate") wall, $(ratio "$default_cpu" "$peer_cpu_rate") CPU"
[[ -n $jobs1_wall ]] &&
  echo "ratio gravity --jobs 1 / peer: $(ratio "$jobs1_wall" "$peer_wall_rate") wall, $(ratio "$jobs1_cpu" "$peer_cpu_rate") CPU"

echo
echo "== per call, the library beside ERFA"
"$build/bench/library_bench" --benchmark_min_time=0.5 2>/dev/null
