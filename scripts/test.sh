#!/usr/bin/env bash
# Builds and runs the whole test suite. With --sanitize, builds a separate tree under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite there instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
exclude=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags+=(-DORB_SANITIZE=ON -DORB_BENCH=OFF)
  # The browser tests build and drive their own optimised web build; the plain pass runs them.
  exclude=(-E web_browser)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "${exclude[@]}"
