/*
 * Builds a per-user folder path from values the caller passes in, trying the XDG one first and
 * home second; the two public functions differ only in the subfolder of home they give XdgDir.
 */
#include "engine/io/user_data_dir.h"

namespace engine::io {

namespace {

std::filesystem::path XdgDir(const char* xdg, const char* home, const std::filesystem::path& underHome,
                             const char* org, const char* app) {
    auto usable = [](const char* v) { return v && *v && std::filesystem::path(v).is_absolute(); };
    // A home folder is the user's to make, never ours: one that is not there gives no folder at all.
    auto homeThere = [](const char* v) {
        // With an error_code a failed lookup returns false instead of throwing, so the home counts
        // as absent.
        std::error_code ec;
        return std::filesystem::is_directory(v, ec);
    };
    std::filesystem::path base;
    // Only home is checked for existence; a relative xdg such as "data" falls through to it.
    if (usable(xdg))
        base = xdg;
    else if (usable(home) && homeThere(home))
        base = std::filesystem::path(home) / underHome;
    else
        return {};
    return (base / org / app).lexically_normal();
}

}  // namespace

std::filesystem::path XdgUserDataDir(const char* xdgDataHome, const char* home, const char* org,
                                     const char* app) {
    return XdgDir(xdgDataHome, home, std::filesystem::path(".local") / "share", org, app);
}

std::filesystem::path XdgUserCacheDir(const char* xdgCacheHome, const char* home, const char* org,
                                      const char* app) {
    return XdgDir(xdgCacheHome, home, ".cache", org, app);
}

}  // namespace engine::io
