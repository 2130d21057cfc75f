#!/usr/bin/env bash
# Difficulty table: computers of the three levels play one another in every match mode, headless,
# each on a fresh settings folder. Every seed is played three times with the levels turned round the
# slots 1-3 (slot 4 sits out), so no level keeps a corner. Prints a Markdown table of matches won and
# points scored per level, and fails unless hard wins more matches than normal and normal more than
# easy in every mode.
#
#   tools/difficulty.sh [SEEDS]    (default 20 seeds: 60 matches per mode)
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-20}
case "$seeds" in '' | *[!0-9]* | 0) echo "usage: tools/difficulty.sh [SEEDS]" >&2; exit 2 ;; esac
frames=30000  # far beyond the longest match seen; a run that has no winner by then counts as none

if [ ! -f build/release/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build build/release --target cornerclash >/dev/null
game=build/release/cornerclash

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run() {  # scene mode seed rotation
  local scene=$1 mode=$2 seed=$3 rot=$4 dir="$work/$1-$3-$4"
  local levels=(1 2 3) l=()
  for s in 0 1 2; do l[$s]=${levels[$(((s + rot) % 3))]}; done
  mkdir -p "$dir"
  "$game" --headless --scene "$scene" --frames $frames --seed "$seed" --prefs-dir "$dir" \
    --set PlayerScriptMode="$mode" --set numskinp1=1.0 --set numskinp2=2.0 --set numskinp3=3.0 \
    --set numskinp4=0.0 --set cc.seat1="${l[0]}" --set cc.seat2="${l[1]}" --set cc.seat3="${l[2]}" \
    --state "$dir/state.json" >/dev/null 2>&1
  # One line per slot that plays: level, score, won.
  jq -r --argjson l "[${l[0]},${l[1]},${l[2]}]" \
    '.match as $m | [0,1,2][] | "\($l[.]) \($m.slots[.].score) \(if $m.winner and $m.slots[.].score >= 5 then 1 else 0 end)"' \
    "$dir/state.json" >"$dir/result"
}

jobs=()
for m in Rumble:1.0 ModeTron:2.0 Bomb:3.0; do
  for seed in $(seq 1 "$seeds"); do
    for rot in 0 1 2; do
      run "${m%%:*}" "${m##*:}" "$seed" "$rot" &
      jobs+=($!)
      if [ ${#jobs[@]} -ge 4 ]; then wait "${jobs[0]}"; jobs=("${jobs[@]:1}"); fi
    done
  done
done
wait

ok=1
echo "| mode | matches | easy wins | normal wins | hard wins | easy points | normal points | hard points |"
echo "|---|---|---|---|---|---|---|---|"
for scene in Rumble ModeTron Bomb; do
  declare -A wins=([1]=0 [2]=0 [3]=0) points=([1]=0 [2]=0 [3]=0)
  matches=0
  for f in "$work/$scene"-*/result; do
    matches=$((matches + 1))
    while read -r level score won; do
      wins[$level]=$((wins[$level] + won))
      points[$level]=$(awk -v a="${points[$level]}" -v b="$score" 'BEGIN { printf "%.1f", a + b }')
    done <"$f"
  done
  printf "| %s | %d | %d | %d | %d | %s | %s | %s |\n" "$scene" "$matches" "${wins[1]}" "${wins[2]}" "${wins[3]}" \
    "${points[1]}" "${points[2]}" "${points[3]}"
  if ! [ "${wins[3]}" -gt "${wins[2]}" ] || ! [ "${wins[2]}" -gt "${wins[1]}" ]; then ok=0; fi
  unset wins points
done
[ $ok -eq 1 ] || { echo "difficulty: the levels do not come out in order in every mode" >&2; exit 1; }
