#!/usr/bin/env bash
# Set up, build and start Corner Clash. Extra arguments go to the game (try --help).
# With --web first: build the web version and serve it on this machine (more options: --port N).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  tools/web/build.sh
  exec /usr/bin/python3 tools/web/serve.py build/web/site "$@"
fi
tools/setup.sh
[ -f build/release/build.ninja ] || cmake --preset release -DCC_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target cornerclash
exec build/release/cornerclash "$@"
