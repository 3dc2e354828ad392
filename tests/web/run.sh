#!/usr/bin/env bash
# The web build's CTest: builds the site (bash scripts/web --build) and drives it in headless
# Chromium. Skipped (exit 77) when emscripten, Chromium or Debian's node-ws is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/web}
skip() { echo "web test skipped: $1"; exit 77; }
command -v emcc >/dev/null || skip "no emscripten (apt-get install emscripten, or bash scripts/setup)"
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || skip "no Chromium (apt-get install chromium, or bash scripts/setup)"
command -v node >/dev/null || skip "no node"
[ -f /usr/share/nodejs/ws/package.json ] || skip "no node-ws (apt-get install node-ws)"
cd "$root"
bash scripts/web --build
mkdir -p "$out"
# The report saved in the page is replayed by a native runner when one is built.
sim=${ZEDFRONT_SIM:-$root/build/debug/apps/sim/zedfront-sim}
NODE_PATH=/usr/share/nodejs node tests/web/browser_test.mjs "$root/build/web/site" "$chromium" "$out" "$sim" "$root/content"
