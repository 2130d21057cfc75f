#!/usr/bin/env bash
# Builds the test runner with the browser build's toolchain and libraries (in build/web, beside the
# page) and runs the suite under Debian's node, split over the machine's cores. A first argument picks
# tests by GoogleTest's pattern ('Prefs*:Run*'); any others go to every runner as they are.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/toolchain.sh
tools/web/deps.sh
. tools/web/env.sh
build=build/web
jobs="${CC_WEB_JOBS:-$(nproc)}"
if [ ! -f "$build/build.ninja" ] || ! grep -q "$CC_WEB_DEPS" "$build/CMakeCache.txt"; then
  rm -rf "$build"
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCC_BUILD_TESTS=ON -DCC_BUILD_BENCH=OFF \
    ${CC_WERROR:+-DCC_WERROR=$CC_WERROR} >/dev/null
elif ! grep -q "CC_BUILD_TESTS:BOOL=ON" "$build/CMakeCache.txt"; then
  cmake "$build" -DCC_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" -j"$jobs" --target cc_tests

# What a page cannot do, left out here rather than weakened; everything else runs as on the desktop.
skip=(
  # Starting other programs (the game's binary, cmake, a forked saver): a page has no processes.
  'EndToEndTest.*' 'GameBinaryTest.*' 'GameEndToEnd.*' '*FourBotMatch.*' '*PortraitRun.*' 'InstallTest.*'
  'PrefsStoreTest.KilledMidSaveLeavesAConsistentFile' 'PrefsStoreTest.CrashBetweenTempFileAndRenameKeepsOldFile'
  'PrefsStoreTest.InstancesSavingAtOnceNeverTearTheFileOrLoseASave'
  # SDL's dummy audio device needs a thread, and the page's own needs Web Audio: node has neither.
  # (A page makes its music at first use, with no worker to wait for either.)
  'SdlAudio.MusicLoopsOnItsOwnChannelUntilStopped' 'HeldBackSound.*' 'SoundLibraryTest.HeldSoundsWaitForStartMakingThenGoToAWorker'
  # No /proc in a page's file system, and no limit on a name's length to make a rename fail.
  'AtomicFileTest.TheSystemsOwnLinksToAPipeAreRefused' 'PrefsStoreTest.ABadFileThatCannotBeKeptAsideIsNeverOverwritten'
  'RunTest.OutputNamesAtTheSystemsLimitsAreCheckedBeforeTheRun'
  # One page is one instance: its file system's flock always succeeds, so no lock is ever held.
  'PrefsStoreTest.AHeldFolderLockNeverHoldsAFrame' 'PrefsStoreTest.ALockHeldForGoodIsWarnedAboutOnce'
  # Virtual pads through SDL's controller layer: SDL's web build maps every pad with the browser's
  # standard layout ("Standard Gamepad"), so a virtual pad's buttons land elsewhere and a mapping file
  # for the desktop's platform is not used. The page's real pads are standard ones.
  'PadTest.TwoPadsKeepTheirOwnButtonsAndSticks' 'PadTest.MappingsFromTheUsersFileAreUsed'
  # A windowed run is handed to the page's frames, which come only once the suite has returned.
  'RunTest.TheRememberedFullscreenChoiceOpensTheWindow'
  # A page has no build identity to read, so it keeps no first frame between runs.
  'UiRenderTest.AFirstFrameReadsThePicturesTheLastOneKept'
)
pattern='*'
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  pattern=$1
  shift
fi
filter="$pattern-$(IFS=:; echo "${skip[*]}")"
node_bin=/usr/bin/node
[ -x "$node_bin" ] || node_bin=node

# One runner per core, each taking its share of the tests; their output is kept and shown on failure.
out="$build/unit_tests"
rm -rf "$out"
mkdir -p "$out"
start=$SECONDS
pids=()
for ((i = 0; i < jobs; i++)); do
  GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i "$node_bin" "$build/cc_tests.js" --gtest_filter="$filter" \
    --gtest_brief=1 "$@" >"$out/shard-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "--- shard $i of $jobs failed:"
    cut -c1-2000 "$out/shard-$i.log"  # node quotes the one-line runner whole when it throws
  fi
done
passed=$(awk '/^\[  PASSED  \]/ { n += $4 } END { print n + 0 }' "$out"/shard-*.log)
echo "Web unit tests: $passed passed in $((SECONDS - start)) s over $jobs runners"
exit $failed
