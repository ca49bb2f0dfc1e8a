#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots/: the run in progress, the game-over screen, and each of
# idioma, Men_, config and shop in Spanish and English (the headless runner, with a save
# folder whose kova.vrn holds the language), and the main menu with the games service,
# which the runner cannot switch on, from the test that checks that screen; and the powers
# screen and the omniblock exchange, each from saves made for them.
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

# The powers screen and the omniblock exchange, from saves made for them, in both languages:
# p_room on a fresh save, and with bought and chosen levels while a purchase rises (power 3's
# level 2 tapped at frame 20); omni_room with pixels to exchange while the blue button is
# held (pressed at frame 30), and after a run that cashed everything in (nothing to exchange).
b64() { printf '%s' "$1" | base64; }
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  lang_keys=$(printf '[Juego]\nIdioma="%s"\nTutorial="1"\n' "$idiomas")

  save="$work/$lang-p_room-fresh"
  mkdir -p "$save"
  printf '%s\n' "$lang_keys" >"$save/kova.vrn"
  "$build/orbelune" --headless --save-dir "$save" --scene p_room --frames "$frames" \
    --screenshot "$out/p_room_fresh_${lang}.png"

  save="$work/$lang-p_room-bought"
  mkdir -p "$save"
  printf '%s\n[poderes]\n1="%s"\n2="%s"\n4="%s"\n[poderes_act]\n1="%s"\n2="%s"\n[pixeles]\nomni="%s"\n' \
    "$lang_keys" "$(b64 3)" "$(b64 5)" "$(b64 2)" "$(b64 3)" "$(b64 2)" "$(b64 1234)" >"$save/kova.vrn"
  printf '20 press 202 515\n21 release 202 515\n' >"$work/p_room-buy.txt"
  "$build/orbelune" --headless --save-dir "$save" --scene p_room --frames 30 \
    --input "$work/p_room-buy.txt" --screenshot "$out/p_room_bought_${lang}.png"

  save="$work/$lang-omni_room-rich"
  mkdir -p "$save"
  printf '%s\n[pixeles]\nazul="%s"\namarillo="%s"\nrojo="%s"\nnegro="%s"\nomni="%s"\n' \
    "$lang_keys" "$(b64 25)" "$(b64 10)" "$(b64 7)" "$(b64 12)" "$(b64 40)" >"$save/kova.vrn"
  printf '30 press 200 330\n' >"$work/omni_room-press.txt"
  "$build/orbelune" --headless --save-dir "$save" --scene omni_room --frames 36 \
    --input "$work/omni_room-press.txt" --screenshot "$out/omni_room_${lang}.png"

  save="$work/$lang-omni_room-empty"
  mkdir -p "$save"
  printf '%s\n[pixeles]\nazul="%s"\namarillo="%s"\nrojo="%s"\nnegro="%s"\nomni="%s"\n' \
    "$lang_keys" "$(b64 7)" "$(b64 5)" "$(b64 3)" "$(b64 2)" "$(b64 12)" >"$save/kova.vrn"
  "$build/orbelune" --headless --save-dir "$save" --scene omni_room --frames "$frames" \
    --screenshot "$out/omni_room_empty_${lang}.png"
done

# The animal grid at the top, the middle and the bottom of its page, with some animals
# unlocked and some locked, animal 2 (the elephant) the current one, 37 games played and a
# few pixels. Each drag goes 520 units up the page from a gap between the columns and
# stands still in its last held frame, so no glide follows: one drag for the middle, four
# for the bottom (the last stops at the page's end).
grid_drags() {  # FILE DRAGS
  local file=$1 frame=1
  : >"$file"
  for _ in $(seq 1 "$2"); do
    echo "$frame press 160 700" >>"$file"
    for k in $(seq 1 13); do echo "$((frame + k)) move 160 $((700 - 40 * k))" >>"$file"; done
    echo "$((frame + 15)) release 160 180" >>"$file"
    frame=$((frame + 20))
  done
}
grid_drags "$work/grid_middle.txt" 2
grid_drags "$work/grid_bottom.txt" 4
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  save="$work/$lang-grid"
  mkdir -p "$save"
  printf '[Juego]\nIdioma="%s"\nTutorial="1"\n[kova]\npersonaje="Mg=="\ntp="Mzc="\n[pixeles]\nazul="MTIw"\nrojo="MjU="\n[desbloqueado]\n1="1"\n2="1"\n3="1"\n11="1"\n13="1"\n23="1"\n26="1"\n31="1"\n' \
    "$idiomas" >"$save/kova.vrn"
  "$build/orbelune" --headless --save-dir "$save" --scene grid_personaje --frames "$frames" \
    --screenshot "$out/grid_top_${lang}.png"
  "$build/orbelune" --headless --save-dir "$save" --scene grid_personaje --frames "$frames" \
    --input "$work/grid_middle.txt" --screenshot "$out/grid_middle_${lang}.png"
  "$build/orbelune" --headless --save-dir "$save" --scene grid_personaje --frames 90 \
    --input "$work/grid_bottom.txt" --screenshot "$out/grid_bottom_${lang}.png"
done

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


# The animals screen in both languages: an unlocked animal, a locked one (its silhouette),
# one for sale with enough omniblocks and one with too few; then the contact sheet of all
# 39 animals as the screen shows them, from the test that checks them.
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

# The run's feel: a collection burst, the colour-change ring, the death flash, the planet's
# colour mark as drawn and through protanopia and deuteranopia simulations, and the game-over
# screen telling a new best and an unlocked animal, and naming three animals unlocked at once
# in both languages; from the test that checks them.
ORB_SCREENSHOT_DIR="$PWD/$out" "$build/orbelune_tests" --gtest_filter='FeelPictures.*:Visions/PlanetMark.*' >/dev/null
ls "$out" | grep -E '^(run_|gameover_new_best|gameover_unlocks)'

# The games service (the local one, as on the desktop and in the browser): the main menu
# signed in (the sign-in button tapped), the achievements view with some earned, the
# leaderboards, and the banner of a first unlock over the menu (the share button shows on
# the game-over screens above). The service's file is written beside the save as the player's would be.
for lang in es en; do
  if [ "$lang" = es ]; then idiomas=1; else idiomas=2; fi
  fresh="$work/$lang-service-fresh"
  mkdir -p "$fresh"
  printf '[Juego]\nIdioma="%s"\nTutorial="1"\n' "$idiomas" >"$fresh/kova.vrn"
  "$build/orbelune" --headless --save-dir "$fresh" --scene Men_ --frames 30 --games-service local \
    --screenshot "$out/service_banner_${lang}.png"
  printf '5 press 52 55\n6 release 52 55\n' >"$work/login.txt"
  "$build/orbelune" --headless --save-dir "$fresh" --scene Men_ --frames 200 --games-service local \
    --input "$work/login.txt" --screenshot "$out/Men__signed_in_${lang}.png"

  earned="$work/$lang-service-earned"
  mkdir -p "$earned"
  printf '[Juego]\nIdioma="%s"\nTutorial="1"\n' "$idiomas" >"$earned/kova.vrn"
  cat >"$earned/services.ini" <<'INI'
[profile]
signed_in="1"
[achievements]
1="1766102400 orbelune.logro_animal_1"
2="1766188800 orbelune.logro_animal_2"
3="1766275200 orbelune.logro_animal_11"
4="1766534400 orbelune.logro_animal_12"
[progress]
1="100 1766620800 orbelune.power1_level2"
[scores]
1="312 1766534400 orbelune.record_puntos"
2="187 1766275200 orbelune.record_puntos"
3="187 1766361600 orbelune.record_puntos"
4="95 1766188800 orbelune.record_puntos"
5="54 1766102400 orbelune.record_puntos"
6="12 1766102400 orbelune.record_puntos"
7="43 1766620800 orbelune.record_partidas"
8="42 1766534400 orbelune.record_partidas"
9="1240 1766620800 orbelune.record_omni"
INI
  for view in achievements:257 leaderboards:337; do
    printf '10 press 240 %s\n11 release 240 %s\n' "${view##*:}" "${view##*:}" >"$work/view.txt"
    "$build/orbelune" --headless --save-dir "$earned" --scene Men_ --frames 200 --games-service local \
      --input "$work/view.txt" --screenshot "$out/service_${view%%:*}_${lang}.png"
  done
done
ls "$out" | grep -E '^(service_|Men__signed_in)'

# The LAN test link: a client copy and a server copy linked over this computer, at the same
# moment (both play at the screen's pace); the fox is mirrored on the server's planet, which
# takes the client's colour. The port is one of the private range, chosen per run.
port=$((49152 + RANDOM % 16000))
mkdir -p "$work/lan-s" "$work/lan-c"
printf '[Juego]\nIdioma="2"\nTutorial="1"\n' >"$work/lan-s/kova.vrn"
printf '[Juego]\nIdioma="2"\nTutorial="1"\n[kova]\npersonaje="MQ=="\n' >"$work/lan-c/kova.vrn"
printf '30 press 240 650\n31 release 240 650\n95 press 240 650\n96 release 240 650\n' >"$work/lan-taps.txt"
"$build/orbelune" --headless --realtime --scene Servidor --lan-port "$port" --frames 200 \
  --save-dir "$work/lan-s" --screenshot "$out/lan_server_mirror.png" &
server=$!
sleep 0.5
"$build/orbelune" --headless --realtime --scene Cliente --lan-server 127.0.0.1 --lan-port "$port" \
  --frames 170 --input "$work/lan-taps.txt" --save-dir "$work/lan-c" --screenshot "$out/lan_client_planet.png"
wait "$server"
ls "$out" | grep -E '^lan_'
