#!/bin/bash
# Screenshots of the settings screen in each language and of the first level's hints at 16:9 and
# 20:9, for docs/settings, taken under Xvfb.
#   scripts/levels/settings_shots.sh BUILD_DIR [CONTENT_DIR]
set -e
game=$1/apps/game/zedfront
sim=$1/apps/sim/zedfront-sim
content=${2:-$(dirname "$0")/../../content}
out=$(dirname "$0")/../../docs/settings
mkdir -p "$out"
tmp=$(mktemp -d)
shot() {  # NAME SCENE FRAMES INPUT WIDTH HEIGHT [STORE OPTIONS...]
    local name=$1 scene=$2 frames=$3 input=$4 width=$5 height=$6 data=$tmp/data-$1
    shift 6
    mkdir -p "$data"
    [ $# -gt 0 ] && "$sim" --content "$content" --data "$data" --scene Boot --frames 1 "$@" >/dev/null
    xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$game" --content "$content" --data "$data" \
        --scene "$scene" --width "$width" --height "$height" --screenshot "$out/$name.png" \
        --frames "$frames" --input "$input" --mute
}
printf '5 call settings nav menu_panel show\n' > $tmp/settings.txt
printf '5 call settings nav menu_panel show\n6 call settings tab 1 menu_panel show\n' > $tmp/display.txt
printf '5 key Escape down\n6 key Escape up\n' > $tmp/back.txt
printf '2 call gameOn gameOn game_start\n' > $tmp/start.txt
printf '' > $tmp/none.txt
for lang in 0 1 2; do
    names=(en es de)
    shot settings-${names[$lang]} Home 30 $tmp/settings.txt 1280 720 --store-int opt_lang=$lang &
    shot display-${names[$lang]} Home 30 $tmp/display.txt 1280 720 --store-int opt_lang=$lang &
done
shot quit-es Home 30 $tmp/back.txt 1280 720 --store-int opt_lang=1 &
shot title-16x9 Home 30 $tmp/none.txt 1280 720 &
shot title-20x9 Home 30 $tmp/none.txt 1600 720 &
shot welcome-16x9 1 40 $tmp/start.txt 1280 720 &
shot welcome-20x9 1 40 $tmp/start.txt 1600 720 &
wait
for f in "$out"/*.png; do convert "$f" -quality 85 "${f%.png}.jpg" && rm "$f"; done
rm -rf "$tmp"
