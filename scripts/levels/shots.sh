#!/bin/bash
# Screenshots of every level in play and the scenes around them for docs/levels, taken under
# Xvfb at 16:9 (NAME.jpg) and at a tall phone's 20:9 (NAME-wide.jpg).
#   scripts/levels/shots.sh BUILD_DIR [CONTENT_DIR]
set -e
game=$1/apps/game/zedfront
sim=$1/apps/sim/zedfront-sim
content=${2:-$(dirname "$0")/../../content}
out=$(dirname "$0")/../../docs/levels
tmp=$(mktemp -d)
shot() {  # NAME SCENE FRAMES INPUT [STORED LEVEL]
    local data=$tmp/data-$1$suffix
    mkdir -p "$data"
    if [ -n "$5" ]; then
        # the weapons a player owns by then: the pistol from level 1 on, then the rifle, shotgun and bombs
        local own=()
        [ "$5" -gt 1 ] && own+=(--store-int pistol=1)
        [ "$5" -gt 2 ] && own+=(--store-int rifel=1 --store-int gun_num=2)
        [ "$5" -gt 3 ] && own+=(--store-int shot=1)
        [ "$5" -gt 4 ] && own+=(--store-int bom=1)
        "$sim" --content "$content" --data "$data" --scene Levels --frames 2 --store-int level="$5" "${own[@]}" >/dev/null
    fi
    xvfb-run -a -s "-screen 0 ${width}x720x24" "$game" --content "$content" --data "$data" \
        --scene "$2" --width "$width" --height 720 --screenshot "$out/$1$suffix.png" --frames "$3" \
        --input "$4" --mute
}
printf '2 call gameOn gameOn game_start\n20 button shoot down\n40 axis joyY 1\n150 axis joyY 0\n' > $tmp/walk.txt
printf '2 call gameOn gameOn game_start\n10 pointer down 300 400\n' > $tmp/drive.txt
printf '' > $tmp/none.txt
printf '5 press next_page\n7 release\n' > $tmp/page2.txt
for size in 1280: 1600:-wide; do
    width=${size%%:*} suffix=${size#*:}
    for n in 1 2 3 4 5 7 8 9 11 12; do shot level-$n $n 200 $tmp/walk.txt $n & done
    for n in 6 10; do shot level-$n $n 200 $tmp/drive.txt $n & done
    wait
    shot boot Boot 10 $tmp/none.txt &
    shot title Home 40 $tmp/none.txt &
    shot map Levels 30 $tmp/none.txt 5 &
    shot map-end Levels 30 $tmp/page2.txt 13 &
    shot cutscene mov 300 $tmp/none.txt 12 &
    shot ending ending 120 $tmp/none.txt 13 &
    wait
done
# JPEG keeps the pictures small in the repository
for f in "$out"/*.png; do convert "$f" -quality 85 "${f%.png}.jpg" && rm "$f"; done
rm -rf "$tmp"
