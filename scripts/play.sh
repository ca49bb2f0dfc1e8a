#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DORB_TESTS=OFF -DORB_BENCH=OFF >/dev/null
cmake --build build-play --target orbelune -j"$(nproc)"
exec build-play/orbelune "$@"
