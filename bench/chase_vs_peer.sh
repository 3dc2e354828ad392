#!/bin/bash
# The chase benchmark of ours and of the peer engine (Godot 3, ../shared/peers/godot-chase), run one
# after the other for each N, as a table with the ratio. Ours comes from a Release build:
#   bench/chase_vs_peer.sh [path/to/bench_chase]      (default build/release/bench/bench_chase)
# SIZES, FRAMES (peer frames, 200) and PEER (the peer's folder) may be set in the environment.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/release/bench/bench_chase}
peer=${PEER:-$here/../../shared/peers/godot-chase}
sizes=${SIZES:-100 1000 3000 10000}
frames=${FRAMES:-200}

[ -x "$bin" ] || { echo "no benchmark at $bin (build the Release preset)" >&2; exit 1; }
[ -f "$peer/project.godot" ] || { echo "no peer workload at $peer" >&2; exit 1; }
if ! command -v godot3-server >/dev/null; then
    apt-get install -y godot3-server >/dev/null
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One figure of one benchmark case; each case runs in a process of its own, so the peak memory
# reported is that case's.
ours() {  # filter field
    "$bin" --benchmark_filter="^$1" --benchmark_format=json >"$tmp/o.json" 2>/dev/null
    python3 - "$tmp/o.json" "$2" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
v = b[sys.argv[2]]
print(f"{v:.3f}" if isinstance(v, float) else v)
PY
}

printf '| N | peer ms/frame | ours all alive | ratio | ours real game | µs/zombie (all alive) | first frame ms | remove 90%% ms | teardown ms | peak MB |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
for n in $sizes; do
    p=$(cd "$peer" && LC_ALL=C.UTF-8 N=$n FRAMES=$frames godot3-server --path . --fixed-fps 50 2>/dev/null |
        sed -n 's/.*ms_per_frame=\([0-9.]*\).*/\1/p')
    "$bin" --benchmark_filter="^BM_ChaseFrame/n:$n/all_alive:1/" --benchmark_format=json \
        >"$tmp/a.json" 2>/dev/null
    read -r alive per peak < <(python3 - "$tmp/a.json" <<'PY'
import json, sys
b = json.load(open(sys.argv[1]))["benchmarks"][0]
print(f'{b["real_time"]:.3f} {b["real_time"] * 1000 / b["alive"]:.2f} {b["peak_MB"]:.0f}')
PY
)
    game=$(ours "BM_ChaseFrame/n:$n/all_alive:0/" real_time)
    first=$(ours "BM_ChaseFirstFrame/n:$n/" real_time)
    rem=$(ours "BM_ChaseRemove90/n:$n/" real_time)
    down=$(ours "BM_ChaseTeardown/n:$n/" real_time)
    ratio=$(python3 -c "print(f'{float(\"$p\")/float(\"$alive\"):.1f}x' if \"$p\" else '-')")
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
        "$n" "${p:--}" "$alive" "$ratio" "$game" "$per" "$first" "$rem" "$down" "$peak"
done
