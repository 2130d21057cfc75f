#!/usr/bin/env bash
# The replay file's size for five minutes of play (docs/performance.md, section 8): four computers
# through the front end, and four fingers on the touch screen. Each recording is replayed and must end
# in the recorded run's --state, byte for byte.
#
#   tools/replay_sizes.sh [FRAMES]   (default 18000, five minutes at 1/60 s)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-18000}
[[ "$frames" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/replay_sizes.sh [FRAMES]" >&2; exit 2; }
tools/setup.sh
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build build/release --target cornerclash
game=$PWD/build/release/cornerclash
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The computers take their tokens; a finger taps the title, "Jouer", the push card and play.
printf '5 down 1 640 360\n6 up 1 640 360\n140 down 4 720 100\n141 up 4 720 100\n150 down 4 260 380\n151 up 4 260 380\n160 down 4 720 90\n161 up 4 720 90\n' >bots.txt
# Four fingers, each on its corner's stick, moving every frame and lifted now and then, at positions
# as a touch screen gives them (a float fraction of the screen times its size).
python3 - "$frames" >touch.txt <<'PY'
import math, random, struct, sys
random.seed(5)
n = int(sys.argv[1])
f32 = lambda v: struct.unpack('f', struct.pack('f', v))[0]
lines = []
for i, (cx, cy) in enumerate([(170, 170), (1110, 170), (1110, 550), (170, 550)]):
    f = 60 + i * 7
    while f < n - 10:
        length, a = random.randint(150, 300), random.random() * 6.28
        def at(t):
            r = 40 + 50 * math.sin(t * 0.05 + i)
            return (f32(f32((cx + r * math.cos(a + t * 0.04)) / 1280) * 1280),
                    f32(f32((cy + r * math.sin(a + t * 0.04)) / 720) * 720))
        for t in range(length + 1):
            x, y = at(min(t, length - 1))
            verb = 'down' if t == 0 else 'up' if t == length else 'move'
            lines.append((f + t, f'{f + t} {verb} {i + 1} {x!r} {y!r}'))
        f += length + random.randint(10, 40)
lines.sort(key=lambda p: p[0])
print('\n'.join(l for _, l in lines))
PY

run() {  # NAME ARGS...
  local name=$1
  shift
  rm -rf prefs
  "$game" --headless --prefs-dir prefs --frames "$frames" --state "$name.json" --record "$name.replay" "$@" 2>/dev/null
  "$game" --headless --replay "$name.replay" --state "$name.again.json" 2>/dev/null
  cmp -s "$name.json" "$name.again.json" || { echo "FAILED: the $name replay ends elsewhere" >&2; exit 1; }
  echo "$name: $(($(grep -c . "$name.replay") - $(grep -n '^events$' "$name.replay" | cut -d: -f1) - 1)) events, $(wc -c <"$name.replay") bytes, replayed to the same state"
}
run computers --input bots.txt --set cc.seat1=2 --set cc.seat2=2 --set cc.seat3=2 --set cc.seat4=2
run touch --input touch.txt --scene Rumble --set numskinp1=1.0 --set numskinp2=2.0 --set numskinp3=3.0 \
  --set numskinp4=4.0 --set PlayerScriptMode=1.0
