#!/usr/bin/env bash
# Builds Quarnel and runs every test.
#   scripts/test.sh              Release build with warnings as errors, all tests
#   scripts/test.sh --sanitize   clang build with AddressSanitizer and UndefinedBehaviorSanitizer, all tests
#   scripts/test.sh --ci         the sanitized tests, every fuzz target for 20 s, then the plain tests
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
quarnel_install_deps

mode="${1:-plain}"
case "$mode" in
  plain|--sanitize|--ci) ;;
  *) echo "usage: scripts/test.sh [--sanitize|--ci]" >&2; exit 2 ;;
esac

if [[ "$mode" == "--ci" ]]; then
  bash "$root/scripts/test.sh" --sanitize
  bash "$root/scripts/fuzz.sh" 20
  exec bash "$root/scripts/test.sh"
fi

run_ctest() {
  local build="$1"
  local ctest=(ctest --test-dir "$build" --output-on-failure -j "$(quarnel_jobs)" --timeout 600)
  if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "${ctest[@]}"
  else
    "${ctest[@]}"
  fi
}

if [[ "$mode" == "--sanitize" ]]; then
  build="$root/build-sanitize"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_SANITIZE=ON -DQUARNEL_WERROR=ON
  cmake --build "$build" -j "$(quarnel_jobs)"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  run_ctest "$build"
else
  build="$root/build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_WERROR=ON -DQUARNEL_TESTS=ON
  cmake --build "$build" -j "$(quarnel_jobs)"
  run_ctest "$build"
fi
