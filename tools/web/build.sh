#!/usr/bin/env bash
# Builds the web version into build/web/site: installs the toolchain and builds the libraries
# first when they are missing (once; they are kept in the web cache outside the checkout).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/toolchain.sh
tools/web/deps.sh
. tools/web/env.sh
build=build/web
if [ ! -f "$build/build.ninja" ] || ! grep -q "$CC_WEB_DEPS" "$build/CMakeCache.txt"; then
  rm -rf "$build"
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCC_BUILD_TESTS=OFF -DCC_BUILD_BENCH=OFF \
    ${CC_WERROR:+-DCC_WERROR=$CC_WERROR} >/dev/null
fi
cmake --build "$build" -j"${CC_WEB_JOBS:-4}" --target cornerclash
echo "Web build: $build/site"
