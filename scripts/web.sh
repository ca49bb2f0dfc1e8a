#!/usr/bin/env bash
# Builds the browser version (WebAssembly, with Debian's emscripten) and serves it on this
# computer, so a phone on the same network can open it.
#
#   scripts/web.sh                 build, then serve on port 8080 (Ctrl+C stops)
#   scripts/web.sh --port N        serve on another port
#   scripts/web.sh --build-only    build only, and say where the page is
#   scripts/web.sh --release NAME  the release name compiled into the page (default 1)
#
# The page lands in build-web/web/ (or OUT/web with --out OUT). The build needs two native
# tools (the asset compiler and the icon painter); they are built in build-web-tools/ unless
# --assetc PATH and --icons PATH give ones already built.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)

out=$src/build-web
tools=$src/build-web-tools
assetc="" icons="" port=8080 serve=1 release=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0; shift ;;
    --port|--out|--assetc|--icons|--release)
      [ $# -ge 2 ] || { echo "web.sh: $1 needs a value" >&2; exit 2; }
      case "$1" in
        --port) port=$2 ;; --out) out=$2 ;; --assetc) assetc=$2 ;; --icons) icons=$2 ;;
        --release) release=$2 ;;
      esac
      shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done

# Debian's emscripten (and the native build tools when missing).
if ! command -v emcmake >/dev/null || ! command -v em++ >/dev/null; then
  scripts/deps.sh emscripten
else
  scripts/deps.sh
fi
# Debian's emscripten finds its JavaScript modules (acorn) only through NODE_PATH when the
# machine's Node.js is not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)

# Runs a build step with its output in LOG, shown only when the step fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "web.sh: failed: $* (the whole output is in $log)" >&2
    exit 1
  fi
}

if [ -z "$assetc" ] || [ -z "$icons" ]; then
  echo "== Native tools (asset compiler, icon painter) in $tools"
  mkdir -p "$tools" && : >"$tools/web.sh.log"
  quietly "$tools/web.sh.log" cmake -S "$src" -B "$tools" -DCMAKE_BUILD_TYPE=Release -DORB_SDL=OFF -DORB_TESTS=OFF -DORB_BENCH=OFF
  quietly "$tools/web.sh.log" cmake --build "$tools" --target assetc orbelune_icons -j"$jobs"
  assetc=$tools/assetc
  icons=$tools/orbelune_icons
fi

# The frame's hot code (canvas, engine, mixer) optimised for speed (-O3: a frame takes about a
# fifth less time than at -Os), the rest for size (-Oz, set in CMakeLists.txt). Two builds: one
# with WebAssembly SIMD (-msimd128, a busy frame about a fifth faster again), made first in
# OUT/simd, and the plain one for browsers without it (before Safari 16.4 or Chrome 91), whose
# page offers both; each browser downloads only the one it runs.
echo "== Web build with WebAssembly SIMD in $out/simd"
mkdir -p "$out/simd" && : >"$out/simd/web.sh.log"
quietly "$out/simd/web.sh.log" emcmake cmake -S "$src" -B "$out/simd" -DCMAKE_BUILD_TYPE=Release \
  -DORB_ASSETC="$assetc" -DORB_WEB_SIMD=ON -DORB_WEB_RELEASE="$release"
quietly "$out/simd/web.sh.log" cmake --build "$out/simd" --target orbelune_web -j"$jobs"

echo "== Web build in $out"
mkdir -p "$out" && : >"$out/web.sh.log"
quietly "$out/web.sh.log" emcmake cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DORB_ASSETC="$assetc" -DORB_WEB_ICON_TOOL="$icons" -DORB_WEB_RELEASE="$release" \
  -DORB_WEB_SIMD_DIR="$out/simd/web"
quietly "$out/web.sh.log" cmake --build "$out" -j"$jobs"

page=$out/web
echo "The page is in $page"
for game in orbelune orbelune-simd; do
  raw=0 packed=0
  for f in index.html $game.js $game.wasm; do
    raw=$((raw + $(stat -c %s "$page/$f")))
    packed=$((packed + $(gzip -9 -c "$page/$f" | wc -c)))
  done
  echo "Download with $game (html + js + wasm): $((raw / 1024)) KiB, $((packed / 1024)) KiB gzipped"
done

[ "$serve" = 1 ] || exit 0
command -v node >/dev/null || scripts/deps.sh nodejs
exec node "$src/web/serve.cjs" --root "$page" --host 0.0.0.0 --port "$port"
