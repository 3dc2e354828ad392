#!/bin/bash
# The README's gallery, taken under Xvfb at 16:9: the win panel of level 1 won by its demo, the
# map after five levels won, the shop with coins to spend, and a horde wave of hundreds.
#   docs/gallery/shots.sh BUILD_DIR [NAME...]   (only those pictures: win-panel map-stars shop horde-wave)
set -e
here=$(cd "$(dirname "$0")" && pwd)
game=$1/apps/game/zedfront
sim=$1/apps/sim/zedfront-sim
content=$here/../../content
shift
only=" $* "
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # NAME SCENE FRAMES INPUT CONTENT [--store-int KEY=N | --store-float KEY=X]...
    local name=$1 scene=$2 frames=$3 input=$4 dir=$5 data=$tmp/data-$1
    shift 5
    [ "$only" = "  " ] || [[ "$only" == *" $name "* ]] || return 0
    mkdir -p "$data"
    # a saved game as a player would have it by then
    "$sim" --content "$dir" --data "$data" --scene Levels --frames 2 "$@" >/dev/null
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --content "$dir" --data "$data" \
        --scene "$scene" --width 1280 --height 720 --screenshot "$tmp/$name.png" \
        --frames "$frames" --input "$input" --mute
    convert "$tmp/$name.png" -quality 85 "$here/$name.jpg"
}
printf '' >"$tmp/none.txt"
printf '2 call gameOn gameOn game_start\n5 button shoot down\n' >"$tmp/horde.txt"
# The horde from its 25th wave: 3 + 25²/2 = 315 of the dead at once.
cp -r "$content" "$tmp/content"
sed -i 's/"label": "#horde_label"/"label": "#horde_label",\n            "first_wave": 25/' \
    "$tmp/content/scenes/horde.json"
grep -q '"first_wave": 25' "$tmp/content/scenes/horde.json"

# Level 1 won by its demo, the frame before the back key leaves the win panel.
shot win-panel 1 1690 "$content/demo/level1-win.txt" "$content" \
    --store-int rifel=1 --store-int gun_num=2 &
stars=()
for l in 1 2 3 4 5; do stars+=(--store-int best_stars_$l=$(((l * 7) % 3 + 1))); done
shot map-stars Levels 40 "$tmp/none.txt" "$content" --store-int level=6 "${stars[@]}" \
    --store-int pistol=1 --store-int rifel=1 --store-int shot=1 --store-float coins=230 &
# Coins for some upgrades and not others (grey).
shot shop Shop 40 "$tmp/none.txt" "$content" --store-int level=6 --store-int pistol=1 \
    --store-int rifel=1 --store-int shot=1 --store-int up_dmg_pistol=2 \
    --store-int up_ammo_rifel=1 --store-int up_life=1 --store-float coins=110 &
# Just released around the soldier, before they reach him.
shot horde-wave horde 125 "$tmp/horde.txt" "$tmp/content" --store-int level=13 \
    --store-int pistol=1 --store-int rifel=1 --store-int shot=1 --store-int bom=1 \
    --store-int gun_num=2 &
for j in $(jobs -p); do wait "$j"; done
