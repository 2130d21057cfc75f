#pragma once
#include <filesystem>

namespace engine::io {

// The per-user data folder by the XDG rules, from the two variables' values (null when unset):
// $XDG_DATA_HOME/<org>/<app>, else $HOME/.local/share/<org>/<app>. An empty or relative value counts
// as unset, so a stray environment never puts settings at the root or under the working folder, and
// so does a HOME that is not an existing folder (the game never makes a home folder). Empty when
// neither gives a folder. Nothing is created.
std::filesystem::path XdgUserDataDir(const char* xdgDataHome, const char* home, const char* org,
                                     const char* app);
// The same for the cache folder: $XDG_CACHE_HOME/<org>/<app>, else $HOME/.cache/<org>/<app>.
std::filesystem::path XdgUserCacheDir(const char* xdgCacheHome, const char* home, const char* org,
                                      const char* app);

}  // namespace engine::io
