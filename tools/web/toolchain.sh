#!/usr/bin/env bash
# Installs the web toolchain (compiler, browser for the test, font subsetter) and prepares a writable
# emscripten config inside the cache. Skips what is already there. Source it to get EM_CONFIG and PATH.
set -euo pipefail
pkgs=(emscripten binaryen nodejs node-acorn cmake ninja-build fonttools python3-fonttools
      libcli11-dev nlohmann-json3-dev dpkg-dev xz-utils chromium python3-websocket fonts-dejavu-core)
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
