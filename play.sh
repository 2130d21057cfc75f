#!/usr/bin/env bash
# Set up, build and start Corner Clash. Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
[ -f build/release/build.ninja ] || cmake --preset release -DCC_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target cornerclash
exec build/release/cornerclash "$@"
