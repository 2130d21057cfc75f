# Sourced by the Windows scripts: where the cross-built libraries live. Outside the checkout and keyed
# by the recipe and the compiler, so a changed recipe builds afresh.
win_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
win_root="$(cd "$win_dir/../.." && pwd)"
recipe_key="$(cat "$win_dir/deps.sh" "$win_dir/env.sh" "$win_root/cmake/mingw-w64.cmake" 2>/dev/null |
              cat - <(x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n1) | sha256sum | cut -c1-16)"
export CC_WIN_CACHE="${CC_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cornerclash-windows}"
export CC_WIN_DEPS="$CC_WIN_CACHE/$recipe_key"
export CC_WIN_PREFIX="$CC_WIN_DEPS/prefix"
# Wine keeps its own Windows in a folder of ours, never the user's ~/.wine.
export WINEPREFIX="$CC_WIN_CACHE/wine"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export CC_WINE=/usr/lib/wine/wine64
