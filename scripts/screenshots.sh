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
ls "$out"

# A power in use and its warning blink: a run at level 0 with 40 omniblocks where the third
# button (any colour, 7 ticks) is tapped at frame 20; at frame 45 its icon and countdown show
# with the cost rising from the button, at frame 237 the animal blinks before the power ends.
printf '# The any-colour power from its button.\n20 press 440 608\n21 release 440 608\n' >"$work/power.txt"
for shot in power_active:45 power_warning:237; do
  save="$work/${shot%%:*}"
  mkdir -p "$save"
  printf '[pixeles]\nomni="NDA="\n[Juego]\nIdioma="2"\nTutorial="1"\n' >"$save/kova.vrn"
  "$build/orbelune" --headless --save-dir "$save" --scene r_inicio --seed 4 --frames "${shot##*:}" \
    --input "$work/power.txt" --screenshot "$out/${shot%%:*}.png"
done
