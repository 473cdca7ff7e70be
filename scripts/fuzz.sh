#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with ASan and UBSan and runs each for SECONDS (default 20),
# starting from a copy of its seed corpus in fuzz/corpus/<target>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
quarnel_install_deps

seconds="${1:-20}"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARNEL_FUZZ=ON -DQUARNEL_SANITIZE=ON -DQUARNEL_TESTS=OFF
# Only the fuzz targets: the editor's windows are not fuzzed.
targets=()
for source in "$root"/fuzz/*.cpp; do
  name="$(basename "$source" .cpp)"
  targets+=("fuzz_$name")
done
cmake --build "$build" -j "$(quarnel_jobs)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Targets that read real files write them below TMPDIR; libFuzzer's exit skips their own clean-up.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
status=0
for target in "$build"/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  name="$(basename "$target")"
  name="${name#fuzz_}"
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [[ -d "$root/fuzz/corpus/$name" ]]; then
    cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  # A target whose source starts with "// max_len: N" takes inputs up to N bytes (libFuzzer's default is
  # 4096, too small for the faults of large archives).
  limits=()
  max_len="$(sed -n '1s|^// max_len: \([0-9][0-9]*\)$|\1|p' "$root/fuzz/$name.cpp")"
  if [[ -n "$max_len" ]]; then limits=(-max_len="$max_len"); fi
  echo "== fuzzing $name for ${seconds}s"
  if ! (cd "$build/fuzz" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${limits[@]}" \
        -print_final_stats=1 -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1); then
    echo "fuzz target $name failed:"
    tail -n 60 "$work/$name.log"
    mkdir -p "$root/build-fuzz/crashes"
    cp "$work/$name"-* "$root/build-fuzz/crashes/" 2>/dev/null || true
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$name.log" || true
  fi
done
exit $status
