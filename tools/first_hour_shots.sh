#!/usr/bin/env bash
# Remakes the screenshots of docs/first-hour.md: the sound hint on the title, the how-to-play panels,
# a mode's first match with its rule card, the flag on its carrier and the match-end results, at
# 1280x720, and the busiest ones on a 4:3 screen and a 20:9 phone (1200x540: the layout of 2400x1080
# at half the pixels). Everything runs headless with fresh settings in a scratch folder.
#
#   tools/first_hour_shots.sh [OUT_DIR]   (default docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
mkdir -p "$out"

if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build build/release --target cornerclash >/dev/null
game=build/release/cornerclash
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

four=(--set numskinp1=1.0 --set numskinp2=2.0 --set numskinp3=3.0 --set numskinp4=4.0 --bots 1234)

run() {  # a run with settings of its own, as on a first launch
  rm -rf "$scratch/prefs"
  "$game" --headless --prefs-dir "$scratch/prefs" "$@" 2>/dev/null
}

# The "?" of mode card M (1 to 3) in screen pixels, y up, for a W x H screen: the cards are laid out
# in 1280x720 canvas units scaled by H / 720.
help_at() {
  awk -v w="$1" -v h="$2" -v m="$3" 'BEGIN {
    k = h / 720; x = (w / k) / 2 - 315 + 315 * (m - 1) + 111; y = 511;
    printf "%d %d", x * k, y * k }'
}

shots() {  # size suffix
  local size=$1 w=${1%x*} h=${1#*x}
  run --window "$size" --frames 200 --screenshot "199:$out/title-sound-hint-$size.png"
  run --window "$size" --scene Rumble --set PlayerScriptMode=1.0 "${four[@]}" --frames 61 \
    --screenshot "60:$out/rule-card-$size.png"
  run --window "$size" --scene Bomb --set PlayerScriptMode=3.0 "${four[@]}" --frames 6001 \
    --screenshot "6000:$out/match-end-$size.png"
}

shots 1280x720
shots 1024x768
shots 1200x540
run --scene Bomb --set PlayerScriptMode=3.0 "${four[@]}" --frames 1401 --screenshot "1400:$out/flag-carrier.png"
for m in 1 2 3; do
  name=$(echo push trail flag | cut -d' ' -f"$m")
  read -r x y <<<"$(help_at 1280 720 "$m")"
  printf '10 down 1 %s %s\n11 up 1 %s %s\n' "$x" "$y" "$x" "$y" >"$scratch/help.txt"
  run --set Menu=1 --input "$scratch/help.txt" --frames 30 --screenshot "25:$out/rules-$name.png"
done
echo "screenshots in $out/"
