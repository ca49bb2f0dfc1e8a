#!/usr/bin/env bash
# Builds and runs the whole test suite.
#
#   scripts/test.sh              GCC, in build/, the browser tests included
#   scripts/test.sh --sanitize   under AddressSanitizer and UndefinedBehaviorSanitizer, in
#                                build-sanitize/
#   scripts/test.sh --clang      with clang (installed when missing), in build-clang/
#
# The two options combine (build-clang-sanitize/). With CI=true (as .ci/run sets it) every
# compiler warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0 clang=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --clang) clang=1 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "test.sh: unknown option '$arg' (see --help)" >&2; exit 2 ;;
  esac
done

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
exclude=()
if [ "${CI:-}" = true ]; then flags+=(-DORB_WERROR=ON); else flags+=(-DORB_WERROR=OFF); fi
if [ $clang = 1 ]; then
  scripts/deps.sh clang
  build=build-clang
  flags+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  # The browser tests build the web version with emscripten, whatever the native compiler:
  # the GCC pass runs them.
  exclude=(-E web_browser)
else
  scripts/deps.sh
fi
if [ $sanitize = 1 ]; then
  build=$build-sanitize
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
