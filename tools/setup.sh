#!/usr/bin/env bash
# Installs the Debian packages the game builds on; skips what is already there.
#   tools/setup.sh             what building and testing need
#   tools/setup.sh packaging   also what checking the Debian package and the desktop figures need
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config
      libsdl2-dev libsdl2-ttf-dev zlib1g-dev fonts-dejavu-core
      libbox2d-dev libcli11-dev nlohmann-json3-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev clang-format
      desktop-file-utils appstream dpkg-dev jq
      xvfb xdotool)  # a French keyboard on an X server of the tests' own
[ "${1:-}" = packaging ] && pkgs+=(lintian xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
