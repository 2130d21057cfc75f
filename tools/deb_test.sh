#!/usr/bin/env bash
# The Debian package from start to end on this machine: builds it, checks it with lintian, installs it
# with apt-get, plays a whole four-bot match with the installed game, removes it and checks that
# nothing of it is left but the player's settings. Needs root (sudo is used otherwise).
#   tools/deb_test.sh [FILE.deb]   (default: build it with cmake --workflow --preset deb)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh packaging
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

deb=${1:-}
if [ -z "$deb" ]; then
  mkdir -p build
  cmake --workflow --preset deb >build/deb.log 2>&1 || { cat build/deb.log; exit 1; }
  deb=$(ls build/deb/cornerclash_*.deb)
fi
deb=$(realpath "$deb")
echo "package: $deb"

# Errors fail; the remaining warnings and notes are printed for the record.
lintian --display-info "$deb" 2>&1 | grep -v "root privileges" || true
echo
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "lintian found errors" >&2; exit 1; }

if dpkg-query -W -f='${Status}' cornerclash 2>/dev/null | grep -q "install ok installed"; then
  echo "cornerclash is already installed here; remove it first (apt-get remove cornerclash)" >&2
  exit 1
fi

home=$(mktemp -d)
cleanup() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq cornerclash >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb" \
  >"$home/apt.log" 2>&1 || { cat "$home/apt.log" >&2; exit 1; }
files=$(dpkg -L cornerclash)
# Debian puts games in /usr/games, which root's PATH leaves out.
bin=$(grep -m1 '/cornerclash$' <<<"$files")
echo "installed: $bin"
desktop-file-validate /usr/share/applications/io.github.cornerclash.CornerClash.desktop
test -f /usr/share/icons/hicolor/48x48/apps/io.github.cornerclash.CornerClash.png

# A player's run: settings go where the player's go.
HOME=$home XDG_DATA_HOME="$home/.local/share" "$bin" --headless --scene Rumble --set PlayerScriptMode=1.0 \
  --set numskinp1=1.0 --set numskinp2=2.0 --set numskinp3=3.0 --set numskinp4=4.0 --bots 1234 \
  --frames 36000 --state "$home/match.json" >"$home/out.txt" 2>"$home/err.txt" || {
  cat "$home/err.txt" >&2
  exit 1
}
if grep -qi "font\|data folder" "$home/err.txt"; then
  grep -i "font\|data folder" "$home/err.txt" >&2
  exit 1
fi
grep -q '"winner":true' <(tr -d ' \n' <"$home/match.json") || { echo "the match did not finish" >&2; exit 1; }
settings=$(find "$home/.local/share" -name prefs.json)
test -n "$settings" || { echo "the run kept no settings" >&2; exit 1; }
echo "played a whole match; settings in $settings"

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq cornerclash \
  >"$home/apt.log" 2>&1 || { cat "$home/apt.log" >&2; exit 1; }
status=$(dpkg-query -W -f='${db:Status-Abbrev}' cornerclash 2>/dev/null || true)
case "$status" in
  "" | un*) ;;
  *) echo "after removal dpkg still knows the package as '$status'" >&2; exit 1 ;;
esac
left=0
while IFS= read -r f; do
  # Folders such as /usr/share/icons belong to others as well.
  if [ -e "$f" ] || [ -L "$f" ]; then [ -d "$f" ] && [ ! -L "$f" ] || { echo "left behind: $f" >&2; left=1; }; fi
done <<<"$files"
[ -d /usr/share/games/cornerclash ] && { echo "left behind: /usr/share/games/cornerclash" >&2; left=1; }
[ "$left" -eq 0 ] || exit 1
test -f "$settings" || { echo "removing the package took the player's settings" >&2; exit 1; }
echo "removed: nothing left but the settings"
