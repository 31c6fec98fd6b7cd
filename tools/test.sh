#!/usr/bin/env bash
# Builds everything and runs every test: unit, scene and end-to-end tests under ctest, and the
# fuzz corpus replayed through each fuzz target. With no preset named, runs the release build and
# then the clang sanitizer build (address, undefined behaviour, float-cast-overflow). Then the web
# version is built and played in a real browser (after the release build, whose game it is
# compared with).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(release sanitize)
for preset in "${presets[@]}"; do
  echo "test.sh: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
echo "test.sh: web"
tools/web-test.sh
