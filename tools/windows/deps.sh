#!/usr/bin/env bash
# Cross-builds the game's libraries for Windows from Debian's own source packages, once, into the
# Windows cache (see env.sh). Safe to run again: a finished cache is left alone.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jobs="${CC_WIN_JOBS:-$(nproc)}"
[ -f "$CC_WIN_DEPS/done" ] && exit 0
work="$CC_WIN_DEPS/work"
mkdir -p "$work" "$CC_WIN_PREFIX"
log="$CC_WIN_DEPS/build.log"
echo "Building the Windows libraries into $CC_WIN_DEPS (log: $log); this takes a minute the first time."

# Source packages come from the mirror apt already uses, through a private list so the machine's own
# apt setup is untouched.
mirror="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n1)"
[ -n "$mirror" ] || mirror="$(awk '$1 == "deb" && $3 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)"
[ -n "$mirror" ] || mirror="http://deb.debian.org/debian"
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
echo "deb-src $mirror bookworm main" > "$apt_dir/sources.list"
apt_opts=(-o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache::archives="$apt_dir/archives"
          -o APT::Sandbox::User="$(id -un)")
packages=(libsdl2 libsdl2-ttf freetype box2d googletest)
src="$work/src"
if [ ! -f "$src/.fetched" ]; then
  apt-get "${apt_opts[@]}" -qq update
  rm -rf "$src"
  mkdir -p "$src"
  (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only "${packages[@]}")
  for dsc in "$src"/*.dsc; do
    name="$(basename "$dsc" .dsc)"
    (cd "$src" && dpkg-source --no-check -x "$dsc" "${name%%_*}" >/dev/null)
  done
  touch "$src/.fetched"
fi

toolchain="$(cd "$(dirname "$0")/../.." && pwd)/cmake/mingw-w64.cmake"
build() {
  local name="$1"
  shift
  [ -f "$work/$name.done" ] && return 0
  echo "  $name"
  rm -rf "$work/build-$name"
  cmake -S "$src/$name" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$CC_WIN_PREFIX" \
    -DCMAKE_PREFIX_PATH="$CC_WIN_PREFIX" "$@" >>"$log" 2>&1
  cmake --build "$work/build-$name" -j"$jobs" >>"$log" 2>&1
  cmake --install "$work/build-$name" >>"$log" 2>&1
  touch "$work/$name.done"
}
: >"$log"
build libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build box2d -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# A DLL: the static config leaves its SDL2 dependency out.
build libsdl2-ttf -DBUILD_SHARED_LIBS=ON -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
build googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

# Header-only libraries, from the machine's Debian packages; their configs find headers next to them.
mkdir -p "$CC_WIN_PREFIX/include" "$CC_WIN_PREFIX/share/cmake"
cp -r /usr/include/CLI /usr/include/nlohmann "$CC_WIN_PREFIX/include/"
cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$CC_WIN_PREFIX/share/cmake/"
touch "$CC_WIN_DEPS/done"
echo "Windows libraries ready."
