#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing, plus any named as
# arguments (e.g. `scripts/deps.sh clang`). Root installs them itself; anyone else through
# sudo, and only when sudo needs no password: a build or a test never sits at a prompt.
set -euo pipefail

# cmake and make build it (CMake's default generator), g++ compiles it; SDL2 for the desktop
# window, GoogleTest and Google Benchmark for the tests and benchmarks, stb for PNG files.
packages=(cmake make g++ libsdl2-dev libgtest-dev libbenchmark-dev libstb-dev "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "deps.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "deps.sh: installing them needs root, and sudo is not installed; as root run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  if ! sudo -n true 2>/dev/null; then
    echo "deps.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "deps.sh: installing them needs sudo, which would ask for a password; run once:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo -n)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
