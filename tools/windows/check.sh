#!/usr/bin/env bash
# The Windows build tried under Wine: builds the programs (the libraries come from the cache), runs the
# unit and scene tests through ctest, then a headless four-bot match of each mode with its state, and a
# screenshot. One wineserver is kept running throughout, so each test process costs milliseconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/windows/build.sh --no-package
. tools/windows/env.sh
build="$PWD/build/windows"
out="$build/check"
rm -rf "$out"
mkdir -p "$out"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and keep its output open: started here, they never
# hold a test's output, which ctest would wait on for good.
"$CC_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
jobs="${CC_WIN_JOBS:-$(nproc)}"

status=0
ctest --test-dir "$build" -j "$jobs" --timeout 300 --output-on-failure >"$out/ctest.log" 2>&1 || status=1
grep -E "tests passed|tests failed" "$out/ctest.log" || true
# What did not run or failed, as ctest lists them (the reasons for the skips are in the log).
sed -n '/^The following tests/,/^Errors while running/p' "$out/ctest.log" | grep -v "^Errors" || true

# Wine maps Z: to the root, so the Linux paths of the outputs serve as they are.
game() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$CC_WINE" "$build/cornerclash.exe" --headless "$@"
}
for m in 1:Rumble 2:ModeTron 3:Bomb; do
  mode=${m%%:*} scene=${m#*:}
  prefs="$out/prefs-$scene"
  if game --prefs-dir "Z:$prefs" --scene "$scene" --set PlayerScriptMode=$mode.0 --bots 1234 --frames 20000 \
       --seed 1 --state "Z:$out/$scene.json" >"$out/$scene.log" 2>&1 &&
     python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["frame"] == 20000, d["frame"]' \
       "$out/$scene.json" && [ -s "$prefs/prefs.json" ]; then
    echo "  $scene: 20000 frames, state and settings written"
  else
    echo "  $scene: FAILED (see $out/$scene.log)"
    status=1
  fi
done
if game --prefs-dir "Z:$out/prefs-shot" --scene Bomb --set PlayerScriptMode=3.0 --bots 1234 --frames 120 \
     --window 1280x720 --screenshot "119:Z:$out/bomb-119.png" >"$out/shot.log" 2>&1 &&
   [ "$(head -c 8 "$out/bomb-119.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; then
  echo "  screenshot: $out/bomb-119.png"
else
  echo "  screenshot: FAILED (see $out/shot.log)"
  status=1
fi
[ "$status" = 0 ] && echo "Windows check passed under Wine" || echo "Windows check FAILED (logs in $out)"
exit "$status"
