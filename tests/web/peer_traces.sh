#!/usr/bin/env bash
# This build's runner against the other compiler's (GCC's against clang's, or back): brings the
# peer build's runner and chase up to date, then compares their traces byte for byte
# (cross_build.sh). Skipped (exit 77) when the peer build folder is not configured.
#
#   tests/web/peer_traces.sh SIM CHASE PEER_BUILD_DIR OUT
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: peer_traces.sh SIM CHASE PEER_BUILD_DIR OUT" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
peer=$3
if [ ! -f "$peer/CMakeCache.txt" ]; then
    echo "skipped: no peer build at $peer (cmake --preset clang-debug, or --preset debug)"
    exit 77
fi
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4  # the machine is shared
cmake --build "$peer" --target zedfront-sim chase_trace -j "$jobs" >/dev/null
exec bash "$root/tests/web/cross_build.sh" "$1" "$2" \
    "$peer/apps/sim/zedfront-sim" "$peer/tests/web/trace/chase_trace" "$4"
