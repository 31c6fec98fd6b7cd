#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium (tests/web/browser-test.mjs).
# tools/install-deps.sh installs emscripten, Chromium and Node.js; the browser driver comes from
# npm, pinned by tests/web/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web >/dev/null
cmake --build --preset web
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
native=()
[ -x build/release/toyshop ] && native=(--native build/release/toyshop)
node tests/web/browser-test.mjs --dir build/web "${native[@]}" --screenshot build/web/screenshot.png --report build/web/browser-report.json
