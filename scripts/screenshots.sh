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

# The animals screen in both languages: an unlocked animal, a locked one (its silhouette),
# one for sale with enough omniblocks and one with too few; then the contact sheet of all
# 39 animals as the screen shows them, from the test that checks them.
b64() { printf '%s' "$1" | base64; }
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  # name, animal, games played, omniblocks, unlock flag lines ("-": none)
  while read -r name animal games omni flags; do
    [ "$flags" = - ] && flags=
    save="$work/$lang-animals-$name"
    mkdir -p "$save"
    printf '[Juego]\nIdioma="%s"\nTutorial="1"\n[kova]\npersonaje="%s"\ntp="%s"\n[pixeles]\nomni="%s"\n[desbloqueado]\n%b' \
      "$idiomas" "$(b64 "$animal")" "$(b64 "$games")" "$(b64 "$omni")" "$flags" >"$save/kova.vrn"
    "$build/orbelune" --headless --save-dir "$save" --scene select_personaje --frames "$frames" \
      --screenshot "$out/select_personaje_${name}_${lang}.png"
  done <<'CASES'
unlocked 3 57 0 3="1"\n
locked 2 7 0 -
forsale 30 200 200 -
poor 30 200 100 -
CASES
done
ORB_SCREENSHOT_DIR="$PWD/$out" "$build/orbelune_tests" --gtest_filter='ContactSheet.*' >/dev/null
ls "$out"
