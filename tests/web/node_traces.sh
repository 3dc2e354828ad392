#!/usr/bin/env bash
# The runner built for node (WebAssembly, as the browser runs the game) against this native one:
# builds build/web-sim (bash scripts/web --sim), then compares their traces byte for byte
# (cross_build.sh). Skipped (exit 77) without emscripten or node.
#
#   tests/web/node_traces.sh SIM CHASE OUT
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: node_traces.sh SIM CHASE OUT" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v emcc >/dev/null || { echo "skipped: no emscripten (bash scripts/setup)"; exit 77; }
command -v node >/dev/null || { echo "skipped: no node"; exit 77; }
(cd "$root" && bash scripts/web --sim >/dev/null)
exec bash "$root/tests/web/cross_build.sh" "$1" "$2" \
    "$root/build/web-sim/zedfront-sim" "$root/build/web-sim/chase_trace" "$3"
