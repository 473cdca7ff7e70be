#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Extra arguments go to every benchmark program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
quarnel_install_deps

build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON -DQUARNEL_TESTS=OFF
cmake --build "$build" -j "$(quarnel_jobs)"
for program in "$build"/bench/bench_*; do
  [[ -x "$program" ]] || continue
  echo "== $(basename "$program")"
  (cd "$build/bench" && "$program" "$@")
done
