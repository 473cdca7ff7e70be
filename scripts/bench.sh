#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Extra arguments go to every benchmark program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
quarnel_install_deps

build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON -DQUARNEL_TESTS=OFF
cmake --build "$build" -j "$(quarnel_jobs)"
# The renderer's benchmarks draw with OpenGL: without a display they run on a virtual one.
display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
for program in "$build"/bench/bench_*; do
  [[ -x "$program" ]] || continue
  echo "== $(basename "$program")"
  (cd "$build/bench" && "${display[@]}" "$program" "$@")
done
