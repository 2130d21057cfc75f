#!/usr/bin/env bash
# Set up, build and run the whole test suite. Pass "asan" to use the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
preset=${1:-debug}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# Configured again when the presets changed (new sanitizer flags must reach an existing build).
if [ ! -f "build/$preset/build.ninja" ] || ! grep -q "CC_WERROR:BOOL=$werror" "build/$preset/CMakeCache.txt" ||
   [ CMakePresets.json -nt "build/$preset/CMakeCache.txt" ]; then
  CC_WERROR=$werror cmake --preset "$preset" -DCC_WERROR=$werror >/dev/null
fi
cmake --build "build/$preset"
ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)"
