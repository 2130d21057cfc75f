# Sourced by the web scripts: where the dependency cache lives and a writable emscripten config in it.
# The cache sits outside the checkout and is keyed by the recipe, so a changed recipe builds afresh.
web_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe_key="$(cat "$web_dir/deps.sh" "$web_dir/env.sh" /usr/share/emscripten/emscripten-version.txt 2>/dev/null |
              sha256sum | cut -c1-16)"
export CC_WEB_CACHE="${CC_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cornerclash-web}"
export CC_WEB_DEPS="$CC_WEB_CACHE/$recipe_key"
export EM_CONFIG="$CC_WEB_DEPS/emscripten.cfg"
export EM_CACHE="$CC_WEB_DEPS/emcache"
# emcc's JavaScript tools need Debian's node modules, even when another node comes first on PATH.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"

# A copy of the packaged config that may build into our own cache, seeded with the packaged cache so
# libc and libc++ are not rebuilt.
web_prepare_emscripten() {
  [ -f "$EM_CONFIG" ] && [ -d "$EM_CACHE/sysroot" ] && return 0
  mkdir -p "$CC_WEB_DEPS"
  rm -rf "$EM_CACHE.tmp"
  cp -a /usr/share/emscripten/cache "$EM_CACHE.tmp"
  rm -f "$EM_CACHE.tmp/cache.lock"
  rm -rf "$EM_CACHE"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
  { sed 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten
    printf "\nCACHE = '%s'\n" "$EM_CACHE"; } > "$EM_CONFIG.tmp"
  mv "$EM_CONFIG.tmp" "$EM_CONFIG"
}
