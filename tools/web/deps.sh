#!/usr/bin/env bash
# Builds the game's libraries for the browser from Debian's own source packages, once, into the web
# cache (see env.sh). Safe to run again: a finished cache is left alone.
set -euo pipefail
. "$(dirname "$0")/env.sh"
jobs="${CC_WEB_JOBS:-6}"
[ -f "$CC_WEB_DEPS/done" ] && exit 0
web_prepare_emscripten
sysroot="$EM_CACHE/sysroot"
work="$CC_WEB_DEPS/work"
mkdir -p "$work"
log="$CC_WEB_DEPS/build.log"
echo "Building the web libraries into $CC_WEB_DEPS (log: $log); this takes a while the first time."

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
packages=(libsdl2 libsdl2-ttf libsdl2-mixer libsdl2-image freetype box2d)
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

# Release, static, installed into emscripten's sysroot so the game's find_package needs no paths.
build() {
  local name="$1"
  shift
  [ -f "$work/$name.done" ] && return 0
  echo "  $name"
  rm -rf "$work/build-$name"
  emcmake cmake -S "$src/$name" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-Oz "$@" >>"$log" 2>&1
  cmake --build "$work/build-$name" -j"$jobs" >>"$log" 2>&1
  cmake --install "$work/build-$name" >>"$log" 2>&1
  touch "$work/$name.done"
}
: >"$log"
build libsdl2 -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
build libsdl2-ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF
build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# PNG goes through the built-in encoder, yet the installed config still asks for libpng.
for f in "$sysroot"/lib/cmake/SDL2_image/*.cmake; do
  sed -i 's/^\( *\)\(find_dependency(PNG\)/\1# \2/; s/^\( *\)\(include(.*FindPNG\)/\1# \2/' "$f"
done

# Header-only libraries, from the machine's Debian packages; their configs find headers next to them.
mkdir -p "$sysroot/include" "$sysroot/share/cmake"
cp -r /usr/include/CLI /usr/include/nlohmann "$sysroot/include/"
cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$sysroot/share/cmake/"
touch "$CC_WEB_DEPS/done"
echo "Web libraries ready."
