#!/usr/bin/env bash
# Installs the web toolchain (compiler, the three browser engines for the tests, font subsetter) and
# prepares a writable emscripten config inside the cache. Skips what is already there. Source it to
# get EM_CONFIG and PATH.
set -euo pipefail
# Firefox and WebKitGTK draw WebGL through an X display: Xvfb with Mesa's software rasteriser.
pkgs=(emscripten binaryen nodejs node-acorn cmake ninja-build fonttools python3-fonttools
      libcli11-dev nlohmann-json3-dev dpkg-dev xz-utils chromium python3-websocket fonts-dejavu-core
      firefox-esr webkit2gtk-driver xvfb libgl1-mesa-dri)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
