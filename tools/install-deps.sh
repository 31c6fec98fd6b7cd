#!/usr/bin/env bash
# Installs what building and testing Toy Shop needs, from Debian's packages. Idempotent: a
# machine that has everything is left alone and nothing is downloaded.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libglm-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgl-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  clang clang-14 libclang-rt-14-dev
  libopenal-dev python3 python3-matplotlib
  emscripten chromium
)
# Node.js and npm for the browser test: Debian's, unless the machine already has its own.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
