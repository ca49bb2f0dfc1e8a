#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots/: the run in progress, the game-over screen, and each of
# idioma, Men_, config and shop in Spanish and English (the headless runner, with a save
# folder whose kova.vrn holds the language), and the main menu with the games service,
# which the runner cannot switch on, from the test that checks that screen.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build-shots, configured and built here)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-shots}
if [ -z "${1:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORB_SDL=OFF -DORB_BENCH=OFF >/dev/null
  cmake --build "$build" --target orbelune orbelune_tests showcase -j"$(nproc)"
fi
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

frames=40  # the walk, the stars and the tap hint are all in their shown phase by then
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  for scene in idioma Men_ config shop; do
    save="$work/$lang-$scene"
    mkdir -p "$save"
    printf '[Juego]\nIdioma="%s"\nTutorial="1"\n' "$idiomas" >"$save/kova.vrn"
    "$build/orbelune" --headless --save-dir "$save" --scene "$scene" --frames "$frames" \
      --screenshot "$out/${scene}_${lang}.png"
  done
done

ORB_SCREENSHOT_DIR="$PWD/$out" "$build/orbelune_tests" \
  --gtest_filter='Screens.MainMenuWithTheServiceShowsEveryLabelAndKeepsTheHintOffTheAnimal' >/dev/null
# The game-over screen: a run at level 0 where nobody plays ends, with this seed, in time for
# its controls and the tap hint to show at frame 350.
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  save="$work/$lang-gameover"
  mkdir -p "$save"
  printf '[Juego]\nIdioma="%s"\nTutorial="1"\n' "$idiomas" >"$save/kova.vrn"
  "$build/orbelune" --headless --save-dir "$save" --scene r_inicio --seed 4 --frames 350 \
    --screenshot "$out/gameover_${lang}.png"
done

# The run in progress (README): a real run at level 20 played by the showcase's autopilot.
"$build/showcase" "$out" >/dev/null
# The tutorial: the demonstration at the moments each hint shows (none yet, the swipe while
# the fox jumps, the planet's colour while the blocks come, the omniblocks), then the five
# pages read before it on a first visit, each a tap further.
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  save="$work/$lang-tutorial"
  mkdir -p "$save"
  printf '[Juego]\nIdioma="%s"\nTutorial="1"\n' "$idiomas" >"$save/kova.vrn"
  for moment in "60 none" "128 swipe" "290 colour" "400 omniblocks"; do
    set -- $moment
    "$build/orbelune" --headless --save-dir "$save" --scene r_tutorial --frames "$1" \
      --screenshot "$out/tutorial_${2}_${lang}.png"
  done
  pages="$work/$lang-pages"
  mkdir -p "$pages"
  printf '[Juego]\nIdioma="%s"\n' "$idiomas" >"$pages/kova.vrn"
  for page in 0 1 2 3 4; do
    : >"$work/taps"
    for ((t = 0; t < page; t++)); do
      printf '%d press 240 440\n%d release 240 440\n' $((5 + 4 * t)) $((6 + 4 * t)) >>"$work/taps"
    done
    "$build/orbelune" --headless --save-dir "$pages" --scene r_tutorial --frames 40 --input "$work/taps" \
      --screenshot "$out/tutorial_page${page}_${lang}.png"
  done
done

ls "$out"
