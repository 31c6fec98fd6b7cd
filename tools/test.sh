#!/usr/bin/env bash
# Builds everything and runs every test: unit, scene and end-to-end tests under ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
preset="${1:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
