#!/usr/bin/env bash
# Runs the same games in two builds and compares their traces byte for byte: the level-1 win,
# death and knife demos on three seeds, the car level and a late crowded level replayed from
# recordings, and 200 frames of the chase at 1,000 zombies. Prints one line a trace ("same", or
# the first differing frame and field).
#
#   tests/web/cross_build.sh SIM_A CHASE_A SIM_B CHASE_B OUT
#
# SIM_* are runners (zedfront-sim, or build/web-sim/zedfront-sim for node), CHASE_* the matching
# chase_trace. The traces are kept in OUT/a and OUT/b. Exit status: 0 all the same, 1 some differ,
# 2 bad arguments or a run that failed.
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: cross_build.sh SIM_A CHASE_A SIM_B CHASE_B OUT" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
content=$root/content
out=$5
for p in "$1" "$2" "$3" "$4"; do
    [ -x "$p" ] || { echo "cross_build: no program at $p" >&2; exit 2; }
done
command -v node >/dev/null || { echo "cross_build: needs node" >&2; exit 2; }
rm -rf "$out" && mkdir -p "$out/a" "$out/b"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

watches=()
for w in count:enemy static:gameOn.gameWin static:gameOn.gameOver static:gameOn.re_chance \
    static:gameOn.hurt_tim static:gameOn.gameScreen static:gameOn.coins static:gameOn.life \
    store:level store:coins obj:Player.position obj:Player.rotation obj:enemy.position \
    obj:panel_win.active obj:panel_gameover.active; do
    watches+=(--watch "$w")
done

# runs SIDE SIM CHASE: every trace into OUT/SIDE (errexit does not hold in a function called
# with ||, so each run says so itself).
runs() {
    local side=$1 sim=$2 chase=$3 seed name
    for seed in 1 2 3; do
        for name in level1-win level1-death level1-knife; do
            local extra=()
            [ "$name" = level1-win ] && extra=(--store-int rifel=1 --store-int gun_num=2)
            rm -rf "$work/d$side"
            "$sim" --content "$content" --data "$work/d$side" --scene 1 --frames 1500 \
                --seed "$seed" --input "$content/demo/$name.txt" "${watches[@]}" "${extra[@]}" \
                --trace "$out/$side/$name-$seed.jsonl" || return 1
        done
    done
    for rec in "$here"/recordings/*.rec; do
        rm -rf "$work/d$side"
        "$sim" --content "$content" --data "$work/d$side" --input "$rec" "${watches[@]}" \
            --trace "$out/$side/$(basename "$rec" .rec).jsonl" || return 1
    done
    "$chase" "$content" 1000 200 >"$out/$side/chase-1000.jsonl" || return 1
}

runs a "$1" "$2" || { echo "cross_build: a run of $1 failed" >&2; exit 2; }
runs b "$3" "$4" || { echo "cross_build: a run of $3 failed" >&2; exit 2; }
node "$here/trace_diff.mjs" "$out/a" "$out/b"
