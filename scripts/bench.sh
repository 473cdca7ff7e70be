#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Extra arguments go to every benchmark program.
#   --ratios   runs the ratio programs instead, one process each: every hot path timed beside its
#              reference in the same run, one "NAME ratio=R goal=G" line each, then "N passed, M failed".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
quarnel_install_deps

ratios=0
if [[ "${1:-}" == "--ratios" ]]; then
  ratios=1
  shift
fi

build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON -DQUARNEL_TESTS=OFF >/dev/null
cmake --build "$build" -j "${QUARNEL_JOBS:-$(quarnel_jobs)}" >/dev/null
# The renderer's benchmarks draw with OpenGL: without a display they run on a virtual one.
display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

if (( ratios )); then
  passed=0
  failed=0
  for program in "$build"/bench/ratio_*; do
    [[ -x "$program" ]] || continue
    # A program that fails counts as one failed goal; its own lines still count.
    if ! output="$(cd "$build/bench" && "${display[@]}" "$program" "$@")"; then
      echo "$(basename "$program") ratio=none goal=exit-status-0"
      failed=$((failed + 1))
    fi
    while read -r name ratio goal; do
      [[ "$ratio" == ratio=* && "$goal" == goal=* ]] || continue
      r="${ratio#ratio=}"
      g="${goal#goal=}"
      echo "$name $ratio goal=$g"
      if awk -v r="$r" -v g="$g" 'BEGIN {
            if (substr(g, 1, 2) == "<=") exit !(r + 0 <= substr(g, 3) + 0);
            if (substr(g, 1, 2) == ">=") exit !(r + 0 >= substr(g, 3) + 0);
            exit 1 }'; then
        passed=$((passed + 1))
      else
        failed=$((failed + 1))
      fi
    done <<< "$output"
  done
  echo "$passed passed, $failed failed"
  exit $(( failed > 0 ))
fi

for program in "$build"/bench/bench_*; do
  [[ -x "$program" ]] || continue
  echo "== $(basename "$program")"
  (cd "$build/bench" && "${display[@]}" "$program" "$@")
done
