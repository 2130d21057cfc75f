#!/usr/bin/env bash
# Soak: four bots play each match mode for FRAMES frames (default 100000), pressing play-again after
# every match. Fails when a run crashes, when any slot ever has more than 45 trail segments alive,
# when a run of 100000 frames or more has not got past its second match end, or, on release runs
# that reach frame 10,000, when resident memory at the end is 5% or more away from what it was
# then. --asan uses the sanitizer build: any finding, leaks included, fails it.
#
#   tools/soak.sh [--asan] [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
frames=100000
for arg in "$@"; do
  case "$arg" in
    --asan) preset=asan ;;
    '' | *[!0-9]*) echo "usage: tools/soak.sh [--asan] [FRAMES]" >&2; exit 2 ;;
    *) frames=$arg ;;
  esac
done

max_segments=45
max_rss_change_pct=5

if [ ! -f "build/$preset/build.ninja" ]; then
  werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  CC_WERROR=$werror cmake --preset "$preset" -DCC_WERROR=$werror >/dev/null
fi
cmake --build "build/$preset" --target cornerclash
game="build/$preset/cornerclash"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

modes=(Rumble:1.0 ModeTron:2.0 Bomb:3.0)
pids=()
for m in "${modes[@]}"; do
  scene=${m%%:*}
  mkdir -p "$work/$scene"
  "$game" --headless --soak --scene "$scene" --bots 1234 --frames "$frames" \
    --set numskinp1=1.0 --set numskinp2=2.0 --set numskinp3=3.0 --set numskinp4=4.0 \
    --set "PlayerScriptMode=${m#*:}" --prefs-dir "$work/$scene" --state "$work/$scene/state.json" \
    >"$work/$scene/out" 2>"$work/$scene/err" &
  pids+=($!)
done

failed=0
fail() {
  echo "soak: $1: $2" >&2
  failed=1
}
for i in "${!modes[@]}"; do
  scene=${modes[$i]%%:*}
  status=0
  wait "${pids[$i]}" || status=$?
  if [ "$status" -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$work/$scene/err"; then
    fail "$scene" "exit status $status"
    grep -v '^\[info\] ' "$work/$scene/err" | tail -n 40 >&2 || true
    continue
  fi
  line=$(grep '^soak: ' "$work/$scene/out" || true)
  echo "${line:-soak: $scene: no summary}"
  # soak: scene S frames N matches M segments A B C D longest_round R longest_match L rss_early_kb E rss_end_kb F
  read -r -a f <<<"$line"
  [ "${f[4]:-}" = "$frames" ] || { fail "$scene" "ran ${f[4]:-no} frames, not $frames"; continue; }
  for s in 8 9 10 11; do
    [ "${f[$s]}" -le "$max_segments" ] || fail "$scene" "slot $((s - 7)) had ${f[$s]} trail segments alive"
  done
  [ "$frames" -lt 100000 ] || [ "${f[6]}" -ge 2 ] || fail "$scene" "only ${f[6]} matches finished"
  early=${f[17]} end=${f[19]}
  if [ "$preset" = release ] && [ "$early" -gt 0 ]; then
    change=$(((end > early ? end - early : early - end) * 100))
    [ "$change" -lt $((max_rss_change_pct * early)) ] ||
      fail "$scene" "resident memory went from ${early} kB to ${end} kB"
  fi
done
[ "$failed" -eq 0 ] && echo "soak: $preset, $frames frames per mode: all within limits"
exit "$failed"
