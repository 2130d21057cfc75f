#!/usr/bin/env bash
# Builds Corner Clash for 64-bit Windows on Debian: installs the cross toolchain, builds the libraries
# once into a cache outside the checkout, then makes
#   build/windows/cornerclash-win64.zip   a folder that plays as it is, unpacked anywhere
#   build/windows/cornerclash-setup.exe   a per-user installer (no administrator) of the same folder
# Pass --no-package to build the programs only (tools/windows/check.sh does).
set -euo pipefail
cd "$(dirname "$0")/../.."
package=1
[ "${1:-}" = "--no-package" ] && package=0
tools/windows/toolchain.sh
tools/windows/deps.sh
. tools/windows/env.sh
build=build/windows
jobs="${CC_WIN_JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$CC_WIN_PREFIX" -DCC_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
[ "$package" = 1 ] || exit 0

# The zip's folder, from the build's install rules; the installer is made from the same folder.
stage="$PWD/$build/stage/CornerClash"
rm -rf "$build/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
zip_file="$PWD/$build/cornerclash-win64.zip"
rm -f "$zip_file"
(cd "$build/stage" && zip -qr -X "$zip_file" CornerClash)
setup="$PWD/$build/cornerclash-setup.exe"
makensis -V2 -DSTAGE="$stage" -DOUT="$setup" "$build/dist/installer.nsi"
echo "Made $build/cornerclash-win64.zip and $build/cornerclash-setup.exe"
