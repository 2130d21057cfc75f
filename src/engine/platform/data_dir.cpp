#include "engine/platform/data_dir.h"

#include <SDL.h>

#include <system_error>

#ifndef CC_DATA_FROM_BIN
#define CC_DATA_FROM_BIN "../share/cornerclash"
#endif

namespace engine {

std::filesystem::path FindDataDir(const std::filesystem::path& programDir,
                                  const std::filesystem::path& installed, std::string* looked) {
    if (looked) looked->clear();
    if (programDir.empty()) {
        if (looked) *looked = "nowhere: the program's own folder is unknown";
        return {};
    }
    for (const std::filesystem::path& dir : {programDir / installed, programDir / "data"}) {
        std::error_code ec;
        const std::filesystem::path clean = dir.lexically_normal();
        if (std::filesystem::is_regular_file(clean / kFontFile, ec)) return clean;
        if (looked) *looked += (looked->empty() ? "" : " and ") + clean.string();
    }
    return {};
}

const std::filesystem::path& DataDir(std::string* looked) {
    static std::string where;
    static const std::filesystem::path dir = [] {
#ifdef __EMSCRIPTEN__
        // The page preloads the fonts into its virtual file system there.
        return std::filesystem::path("/data");
#else
        std::filesystem::path base;
        if (char* b = SDL_GetBasePath()) {
            base = b;
            SDL_free(b);
        }
        return FindDataDir(base, CC_DATA_FROM_BIN, &where);
#endif
    }();
    if (looked) *looked = where;
    return dir;
}

}  // namespace engine
