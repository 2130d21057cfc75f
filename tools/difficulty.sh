#!/usr/bin/env bash
# Difficulty tables: computers of the three levels play one another in every match mode, headless,
# each on a fresh settings folder, several at a time.
#
# Three-way: one computer of each level in slots 1 to 3 (slot 4 sits out); every seed is played three
# times with the levels turned round the slots, so no level keeps a corner.
# One-on-one: hard against normal, normal against easy and hard against easy, side by side (slots 1
# and 2) and across the table (slots 1 and 3); every seed is played twice in each seating, the levels
# swapped between the two slots.
#
# Prints a Markdown table of each, matches won and points scored per level, and fails unless, in
# every mode, hard scores more three-way points than normal and normal more than easy (wins alone
# cannot order the two beaten levels once one level wins nearly every match), and the higher level of
# every one-on-one pairing wins more of its matches than the lower.
#
#   tools/difficulty.sh [SEEDS] [JOBS]   (default 100 seeds: 300 three-way matches per mode and 200
#                                          of each pairing in each seating; 6 games at a time)
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-100}
parallel=${2:-6}
case "$seeds" in '' | *[!0-9]* | 0) echo "usage: tools/difficulty.sh [SEEDS] [JOBS]" >&2; exit 2 ;; esac
case "$parallel" in '' | *[!0-9]* | 0) echo "usage: tools/difficulty.sh [SEEDS] [JOBS]" >&2; exit 2 ;; esac
frames=30000  # far beyond the longest match seen; a run that has no winner by then counts as none

if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build build/release --target cornerclash >/dev/null
game=build/release/cornerclash

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

modes=(Rumble:1.0 ModeTron:2.0 Bomb:3.0)
pairings=("3 2" "2 1" "3 1")  # higher level first
seatings=(side across)

# One match: scene, mode, seed, the run's name, then one level per slot (0: the slot sits out).
# Writes one line per slot that plays: level, score, won.
run() {
  local scene=$1 mode=$2 seed=$3 name=$4 dir="$work/$4"
  local l=("$5" "$6" "$7" "$8") args=()
  for s in 0 1 2 3; do
    local skin=$((s + 1))
    [ "${l[$s]}" -eq 0 ] && skin=0
    args+=(--set "numskinp$((s + 1))=$skin.0" --set "cc.seat$((s + 1))=${l[$s]}")
  done
  mkdir -p "$dir"
  "$game" --headless --scene "$scene" --frames $frames --seed "$seed" --prefs-dir "$dir" \
    --set PlayerScriptMode="$mode" "${args[@]}" --state "$dir/state.json" >/dev/null 2>&1
  jq -r --argjson l "[${l[0]},${l[1]},${l[2]},${l[3]}]" \
    '.match as $m | [0,1,2,3][] | select($l[.] > 0) |
     "\($l[.]) \($m.slots[.].score) \(if $m.winner and $m.slots[.].score >= 5 then 1 else 0 end)"' \
    "$dir/state.json" >"$dir/result"
}

running=0
start() {
  run "$@" &
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
}

began=$SECONDS
for m in "${modes[@]}"; do
  scene=${m%%:*} mode=${m##*:}
  for seed in $(seq 1 "$seeds"); do
    for rot in 0 1 2; do
      levels=(1 2 3) l=()
      for s in 0 1 2; do l[$s]=${levels[$(((s + rot) % 3))]}; done
      start "$scene" "$mode" "$seed" "three-$scene-$seed-$rot" "${l[0]}" "${l[1]}" "${l[2]}" 0
    done
    for p in "${pairings[@]}"; do
      read -r hi lo <<<"$p"
      start "$scene" "$mode" "$seed" "one-$scene-$hi$lo-side-$seed-a" "$hi" "$lo" 0 0
      start "$scene" "$mode" "$seed" "one-$scene-$hi$lo-side-$seed-b" "$lo" "$hi" 0 0
      start "$scene" "$mode" "$seed" "one-$scene-$hi$lo-across-$seed-a" "$hi" 0 "$lo" 0
      start "$scene" "$mode" "$seed" "one-$scene-$hi$lo-across-$seed-b" "$lo" 0 "$hi" 0
    done
  done
done
wait

# Sums the result files matching a pattern: prints "matches wins1 wins2 wins3 points1 points2 points3".
tally() {
  cat "$work"/$1/result | awk -v matches="$(ls -d "$work"/$1 | wc -l)" '
    { w[$1] += $3; p[$1] += $2 }
    END { printf "%d %d %d %d %.1f %.1f %.1f\n", matches, w[1], w[2], w[3], p[1], p[2], p[3] }'
}

name=(- easy normal hard)
ok=1
echo "Three-way:"
echo
echo "| mode | matches | easy wins | normal wins | hard wins | easy points | normal points | hard points |"
echo "|---|---|---|---|---|---|---|---|"
for m in "${modes[@]}"; do
  scene=${m%%:*}
  read -r n w1 w2 w3 p1 p2 p3 <<<"$(tally "three-$scene-*")"
  echo "| $scene | $n | $w1 | $w2 | $w3 | $p1 | $p2 | $p3 |"
  if ! awk -v a="$p1" -v b="$p2" -v c="$p3" 'BEGIN { exit !(c > b && b > a) }'; then ok=0; fi
done
echo
echo "One-on-one:"
echo
echo "| mode | pairing | seats | matches | wins | share of matches | points |"
echo "|---|---|---|---|---|---|---|"
for m in "${modes[@]}"; do
  scene=${m%%:*}
  for p in "${pairings[@]}"; do
    read -r hi lo <<<"$p"
    for seats in "${seatings[@]}"; do
      read -r n w1 w2 w3 p1 p2 p3 <<<"$(tally "one-$scene-$hi$lo-$seats-*")"
      w=(0 "$w1" "$w2" "$w3") pt=(0 "$p1" "$p2" "$p3")
      share=$(awk -v a="${w[$hi]}" -v n="$n" 'BEGIN { printf "%.0f%%", 100 * a / n }')
      echo "| $scene | ${name[$hi]} - ${name[$lo]} | $seats | $n | ${w[$hi]} - ${w[$lo]} | $share | ${pt[$hi]} - ${pt[$lo]} |"
      if ! [ "${w[$hi]}" -gt "${w[$lo]}" ]; then ok=0; fi
    done
  done
done
echo
echo "$((SECONDS - began)) s, $parallel games at a time"
[ $ok -eq 1 ] || { echo "difficulty: the levels do not come out in order in every mode" >&2; exit 1; }
