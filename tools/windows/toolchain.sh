#!/usr/bin/env bash
# Installs what the Windows build needs from Debian: the posix-thread MinGW-w64 compilers (std::thread
# needs them), zlib for them, Wine to run the result, NSIS for the installer. Skips what is there.
set -euo pipefail
pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis
      binutils-mingw-w64-x86-64 cmake ninja-build dpkg-dev zip)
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
