#include "engine/io/user_data_dir.h"

namespace engine::io {

std::filesystem::path XdgUserDataDir(const char* xdgDataHome, const char* home, const char* org,
                                     const char* app) {
    auto usable = [](const char* v) { return v && *v && std::filesystem::path(v).is_absolute(); };
    std::filesystem::path base;
    if (usable(xdgDataHome))
        base = xdgDataHome;
    else if (usable(home))
        base = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    return (base / org / app).lexically_normal();
}

}  // namespace engine::io
