#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs each for a while.
#
#   scripts/fuzz.sh [SECONDS]    each target for SECONDS (default 20)
#
# The seeds are tests/fuzz/corpus/<target>/; what a run finds new is kept in
# build-fuzz/corpus/<target>/, so a later run goes on from there. A failure leaves its input
# as build-fuzz/<target>-crash-*, which `build-fuzz/<target> FILE` replays.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
case "$seconds" in
  -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  ''|*[!0-9]*) echo "fuzz.sh: '$seconds' is not a whole number of seconds" >&2; exit 2 ;;
esac
scripts/deps.sh clang
build=build-fuzz
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORB_FUZZ=ON -DORB_TESTS=OFF -DORB_BENCH=OFF -DORB_SDL=OFF -DORB_WERROR=$werror >/dev/null
targets=()
for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  seeds=tests/fuzz/corpus/${t%_fuzz}
  work=$build/corpus/${t%_fuzz}
  mkdir -p "$work"
  echo "== $t for ${seconds}s"
  rc=0
  (cd "$build" && "./$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$t-" \
     "corpus/${t%_fuzz}" "../$seeds") >"$build/$t.log" 2>&1 || rc=$?
  grep -E '^(stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|SUMMARY)' "$build/$t.log" || true
  if [ $rc -ne 0 ]; then
    tail -n 40 "$build/$t.log" >&2
    echo "fuzz.sh: $t failed (the whole log: $build/$t.log)" >&2
    exit 1
  fi
done
