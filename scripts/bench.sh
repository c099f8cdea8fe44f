#!/usr/bin/env bash
# Throughput of gravity beside its peers on the same generated daily records
# (New York site, extra hours 0), then the cost of each part of a record, then
# the library's per-call figures beside ERFA's.
#
#   scripts/bench.sh [RECORDS]     (default 20000; REPEAT=5 runs of each program)
#
# Builds the Release tree build/release (benchmarks on) and, when pybind11 is
# there, the Python module in build/py; writes the records to
# build/release/bench-tmp/. gravity (default options, then --jobs 1), the
# native ERFA peer (bench/peer_erfa.cpp) and the Python module
# (bench/python_force.py: read_data_file, then gravity_force) get 10 x RECORDS
# records, the programs run in turn REPEAT times, each one's run of least CPU
# time kept (the Python module once); the
# astropy peer (bench/peer_astropy.py, vectorised, its interpreter start and
# imports not timed) gets RECORDS records, once. Console lines go to
# /dev/null. Rates are records per CPU-second (user + system of all threads),
# which a machine shared with other work disturbs least; elapsed-time rates
# are printed beside them. The ratios are per CPU-second (per core), with the
# elapsed-time ratio beside for the default options, which use every core.
# gravity's default threads against --jobs 1 is given twice: as the ratio of
# the best runs' rates, and as the median over the turns of the CPU time of
# the one over that of the other (run back to back, under the same load).
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-20000}
[[ $records =~ ^[1-9][0-9]*$ ]] || { echo "bench: RECORDS must be a positive integer" >&2; exit 2; }
repeat=${REPEAT:-5}
[[ $repeat =~ ^[1-9][0-9]?$ ]] || { echo "bench: REPEAT must be from 1 to 99" >&2; exit 2; }
big=$((records * 10))

scripts/setup.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_BENCH=ON >/dev/null
nice cmake --build "$build" -j2 --target gravity planet_terms library_bench gravity_bench peer_erfa >/dev/null
pybuild=build/py
have_python=0
if cmake -S . -B "$pybuild" -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_PYTHON=ON -DSYZYGY_BUILD_TESTS=OFF \
     -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null 2>&1 &&
   nice cmake --build "$pybuild" -j2 --target python_package >/dev/null 2>&1; then
  have_python=1
fi

tmp=$build/bench-tmp
mkdir -p "$tmp"
data=$tmp/records-$big.txt
small=$tmp/records-$records.txt
python3 bench/make_records.py "$data" --count "$big"
python3 bench/make_records.py "$small" --count "$records"
[[ -x /usr/bin/time ]] || { echo "bench: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

# measure K COMMAND...: runs COMMAND once (output to /dev/null) and keeps, as
# program K's figures, those of its run of least CPU time so far; last_cpu is
# this run's CPU time.
best_cpu=() best_wall=() best_rss=()
measure() {
  local k=$1 wall user sys rss cpu
  shift
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/time.txt" "$@" >/dev/null 2>"$tmp/stderr.txt" ||
    { cat "$tmp/stderr.txt" >&2; echo "bench: $1 failed" >&2; exit 1; }
  read -r wall user sys rss <"$tmp/time.txt"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
  last_cpu=$cpu
  if [[ -z ${best_cpu[k]:-} ]] || awk -v a="$cpu" -v b="${best_cpu[k]}" 'BEGIN { exit !(a < b) }'; then
    best_cpu[k]=$cpu best_wall[k]=$wall best_rss[k]=$rss
  fi
}

# report K LABEL N: prints program K's best figures on N records; sets
# cpu_rate, wall_rate and cpu_per_record (microseconds).
report() {
  local k=$1 label=$2 n=$3
  cpu_rate=$(awk -v n="$n" -v t="${best_cpu[k]}" 'BEGIN { printf "%.0f", n / t }')
  wall_rate=$(awk -v n="$n" -v t="${best_wall[k]}" 'BEGIN { printf "%.0f", n / t }')
  cpu_per_record=$(awk -v n="$n" -v t="${best_cpu[k]}" 'BEGIN { printf "%.3f", t / n * 1e6 }')
  printf '%-24s %8.2f s CPU %8.2f s wall %9s rec/s CPU %9s rec/s wall  %s kB peak resident\n' \
    "$label" "${best_cpu[k]}" "${best_wall[k]}" "$cpu_rate" "$wall_rate" "${best_rss[k]}"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

gravity=$build/app/gravity/gravity
echo "== $big daily records from 1980, New York, extra hours 0; best of $repeat by CPU time" \
     "($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
# The three programs take turns, so that a change in the machine's load
# falls on each alike.
# thread_cost: each turn's CPU time of gravity's default options over that of
# --jobs 1, the two run back to back, so that both meet the same load.
thread_cost=()
for ((i = 0; i < repeat; ++i)); do
  measure 0 "$gravity" "$data" "$tmp/report.txt"
  default_run=$last_cpu
  measure 1 "$gravity" --jobs 1 "$data" "$tmp/report.txt"
  thread_cost+=("$(awk -v a="$default_run" -v b="$last_cpu" 'BEGIN { printf "%.4f", a / b }')")
  measure 2 "$build/bench/peer_erfa" "$data" "$tmp/peer-report.txt"
done
report 0 "gravity" "$big"
default_cpu=$cpu_rate default_wall=$wall_rate
report 1 "gravity --jobs 1" "$big"
jobs1_cpu=$cpu_rate jobs1_wall=$wall_rate jobs1_us=$cpu_per_record
median_cost=$(printf '%s\n' "${thread_cost[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf 'gravity threads:         default %s, --jobs 1 %s rec/s CPU: ratio %s per CPU-second (best runs), %s elapsed\n' \
  "$default_cpu" "$jobs1_cpu" "$(awk -v a="$default_cpu" -v b="$jobs1_cpu" 'BEGIN { printf "%.3f", a / b }')" \
  "$(awk -v a="$default_wall" -v b="$jobs1_wall" 'BEGIN { printf "%.2f", a / b }')"
printf '                         CPU per record, default / --jobs 1, median of %s turns: %s\n' "$repeat" "$median_cost"
report 2 "ERFA peer" "$big"
erfa_cpu=$cpu_rate

python_force_rate=""
if ((have_python)); then
  out=$(PYTHONPATH=$pybuild/python /usr/bin/python3 bench/python_force.py "$data")
  read -r py_n py_read py_force < <(sed -n 's/^python: \([0-9]*\) records, read_data_file \([0-9.]*\) s CPU, gravity_force \([0-9.]*\) s CPU.*/\1 \2 \3/p' <<<"$out")
  python_force_rate=$(awk -v n="$py_n" -v t="$py_force" 'BEGIN { printf "%.0f", n / t }')
  python_read_rate=$(awk -v n="$py_n" -v t="$py_read" 'BEGIN { printf "%.0f", n / t }')
  printf '%-24s %8.2f s CPU %24s rec/s CPU (read_data_file: %.2f s CPU, %s rec/s)\n' \
    "Python gravity_force" "$py_force" "$python_force_rate" "$py_read" "$python_read_rate"
else
  echo "Python gravity_force     (module not built: no pybind11?)"
fi

peer_out=$(/usr/bin/python3 bench/peer_astropy.py "$small")
read -r peer_n peer_wall peer_cpu < <(sed -n 's/^peer: \([0-9]*\) records in \([0-9.]*\) s wall, \([0-9.]*\) s CPU.*/\1 \2 \3/p' <<<"$peer_out")
astropy_cpu=$(awk -v n="$peer_n" -v t="$peer_cpu" 'BEGIN { printf "%.1f", n / t }')
astropy_wall=$(awk -v n="$peer_n" -v t="$peer_wall" 'BEGIN { printf "%.1f", n / t }')
printf '%-24s %8.2f s CPU %8.2f s wall %9s rec/s CPU %9s rec/s wall  (%s records)\n' \
  "astropy peer" "$peer_cpu" "$peer_wall" "$astropy_cpu" "$astropy_wall" "$peer_n"

echo "ratio gravity --jobs 1 / ERFA peer:      $(ratio "$jobs1_cpu" "$erfa_cpu") per CPU-second"
echo "ratio gravity --jobs 1 / astropy peer:   $(ratio "$jobs1_cpu" "$astropy_cpu") per CPU-second"
echo "ratio gravity / astropy peer:            $(ratio "$default_cpu" "$astropy_cpu") per CPU-second," \
     "$(ratio "$default_wall" "$astropy_wall") elapsed"
[[ -n $python_force_rate ]] &&
  echo "ratio gravity_force / gravity --jobs 1:  $(ratio "$python_force_rate" "$jobs1_cpu") per CPU-second"

echo
echo "== per record, CPU microseconds"
# The parts of a record in-process (gravity_bench: the Earth's series, the
# Moon's, the nutation, the whole computation), the rest of the program's
# time being reading, formatting and writing.
"$build/bench/gravity_bench" --benchmark_filter='BM_Part|BM_RecordForce' --benchmark_min_time=0.5 \
  --benchmark_format=csv 2>/dev/null >"$tmp/parts.csv"
part() { awk -F, -v name="\"$1\"" '$1 == name { printf "%.2f", $4 }' "$tmp/parts.csv"; }
earth=$(part BM_PartEarth) moon=$(part BM_PartMoon) nut=$(part BM_PartNutation) force=$(part BM_RecordForce)
other=$(awk -v f="$force" -v a="$earth" -v b="$moon" -v c="$nut" 'BEGIN { printf "%.2f", f - a - b - c }')
io=$(awk -v t="$jobs1_us" -v f="$force" 'BEGIN { printf "%.2f", t - f }')
printf 'gravity --jobs 1:  Earth %s, Moon %s, nutation %s, other arithmetic %s, I/O (read, format, write) %s; total %.2f\n' \
  "$earth" "$moon" "$nut" "$other" "$io" "$jobs1_us"
# The peer times its parts again on their own after a run, over the same
# instants; the rest is that run's total less them.
"$build/bench/peer_erfa" --parts "$data" "$tmp/peer-report.txt" 2>"$tmp/peer-parts.txt" >/dev/null
read -r p_earth p_moon p_rot p_rest < <(sed -n 's/.*Earth \([0-9.]*\) us, Moon \([0-9.]*\) us, precession-nutation \([0-9.]*\) us, rest (I\/O and arithmetic) \([-0-9.]*\) us.*/\1 \2 \3 \4/p' "$tmp/peer-parts.txt")
printf 'ERFA peer:         Earth %s, Moon %s, precession-nutation %s, the rest (site, pull, I/O) %s\n' \
  "$p_earth" "$p_moon" "$p_rot" "$p_rest"

echo
echo "== per call, the library beside ERFA"
"$build/bench/library_bench" --benchmark_min_time=0.5 2>/dev/null
