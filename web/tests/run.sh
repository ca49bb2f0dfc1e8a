#!/usr/bin/env bash
# The browser tests: builds the web version, serves it on localhost and plays it in Debian's
# Chromium with a phone's viewport and touch screen (web/tests/browser.test.cjs).
#
#   web/tests/run.sh [--work DIR] [--orbelune PATH] [--assetc PATH] [--icons PATH] [--shots DIR]
#                    [--only PATTERN]
#
# --orbelune is the native game the pictures are compared with and --assetc/--icons the
# native build tools; without them a native build is made in WORK/native. Chromium and the
# npm package playwright-core are installed when missing (never a browser download of
# Playwright's own). Where no browser can be installed the tests are skipped: the script says
# SKIPPED and exits with 77, which CTest counts as skipped. --shots DIR keeps the pictures
# the tests take of the page (loading, a failed start, paused, ...) in DIR. --only PATTERN runs
# only the tests whose names match it (a regular expression), e.g. --only 'crowded run' for
# the frame times on a slowed-down processor (written to WORK/frame-times.json).
#
# The update test needs two releases: the page is built a first time with another release
# name (only the stamp differs, so this costs a relink) and kept aside, then as usual.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$src/build-web-test
orbelune="" assetc="" icons="" shots="" only=""
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "run.sh: $1 needs a value" >&2; exit 2; }
  case "$1" in
    --work) work=$2 ;; --orbelune) orbelune=$2 ;; --assetc) assetc=$2 ;; --icons) icons=$2 ;;
    --shots) shots=$(mkdir -p "$2" && cd "$2" && pwd) ;;
    --only) only=$2 ;;
    *) echo "run.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
  shift 2
done
mkdir -p "$work"
work=$(cd "$work" && pwd)

skip() {
  echo "SKIPPED: the browser tests did not run: $*"
  exit 77
}

# Root runs the package tools itself; anyone else through sudo, only when it needs no
# password (a test must never sit waiting at a prompt).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo "$@"
  else return 1
  fi
}
apt_updated=0
apt_install() {
  if [ $apt_updated = 0 ]; then as_root apt-get update -qq || return 1; apt_updated=1; fi
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "$@" >/dev/null
}

find_chromium() { command -v chromium || command -v chromium-browser || true; }
chromium=$(find_chromium)
if [ -z "$chromium" ]; then
  echo "== Installing Debian's chromium"
  apt_install chromium || skip "Chromium is not installed and could not be installed (apt-get install chromium failed)"
  chromium=$(find_chromium)
  [ -n "$chromium" ] || skip "Chromium could not be found on PATH after installing it"
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "== Installing Node.js and npm"
  apt_install nodejs npm || skip "Node.js and npm, which drive the browser, could not be installed"
fi

# playwright-core drives the browser; it never downloads one (no install scripts run).
node_dir=$work/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
   ! cmp -s "$src/web/tests/package.json" "$node_dir/package.json"; then
  echo "== Installing playwright-core from npm"
  mkdir -p "$node_dir"
  cp "$src/web/tests/package.json" "$node_dir/package.json"
  (cd "$node_dir" && npm install --no-audit --no-fund --ignore-scripts --loglevel=error) ||
    skip "the npm package playwright-core could not be installed"
fi

if [ -z "$orbelune" ] || [ -z "$assetc" ] || [ -z "$icons" ]; then
  echo "== Native build in $work/native"
  cmake -S "$src" -B "$work/native" -DCMAKE_BUILD_TYPE=Release -DORB_SDL=OFF -DORB_TESTS=OFF -DORB_BENCH=OFF >/dev/null
  cmake --build "$work/native" --target assetc orbelune orbelune_icons -j"$(nproc)"
  orbelune=$work/native/orbelune assetc=$work/native/assetc icons=$work/native/orbelune_icons
fi

"$src/scripts/web.sh" --build-only --out "$work/web-build" --assetc "$assetc" --icons "$icons" --release 2
rm -rf "$work/release-2" && cp -r "$work/web-build/web" "$work/release-2"
"$src/scripts/web.sh" --build-only --out "$work/web-build" --assetc "$assetc" --icons "$icons" --release 1

echo "== Browser tests in $chromium"
cd "$src/web/tests"
ORB_WEB_ROOT=$work/web-build/web ORB_WEB_ROOT_NEXT=$work/release-2 ORB_SHOTS=$shots ORB_HEADLESS=$orbelune ORB_CHROMIUM=$chromium \
ORB_PLAYWRIGHT=$node_dir/node_modules/playwright-core ORB_SCRATCH=$work \
  node --test --test-reporter=spec ${only:+--test-name-pattern="$only"} browser.test.cjs
