#!/usr/bin/env bash
# CPU time of the game in a real window on a virtual X display: the idle title screen and a
# four-bot push match, SECONDS of each (default 10). Run by hand, not by CI.
#   bench/desktop_cpu.sh [BINARY] [SECONDS] [GAME OPTIONS...]   e.g. --window 1920x1080
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/cornerclash}
secs=${2:-10}
shift $(($# < 2 ? $# : 2))
extra=("$@")
command -v xvfb-run >/dev/null || { echo "needs xvfb-run: tools/setup.sh packaging" >&2; exit 2; }
frames=$((secs * 60))
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
match=(--scene Rumble --set PlayerScriptMode=1.0 --set numskinp1=1.0 --set numskinp2=2.0
       --set numskinp3=3.0 --set numskinp4=4.0 --bots 1234)
measure() {
  local name=$1; shift
  # Only the game is timed, not the X server.
  xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f "$name: %e s wall, %U s user, %S s system, %P of a core" \
    "$bin" --prefs-dir "$prefs" --frames "$frames" "$@" "${extra[@]}" 2>&1 >/dev/null | grep -E "^$name:|Renderer"
}
measure "idle menu" --set Music=0 --set Son=0
measure "match" "${match[@]}" --set Music=0 --set Son=0
