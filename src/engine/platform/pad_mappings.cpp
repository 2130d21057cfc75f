#include "engine/platform/pad_mappings.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/io/read_file.h"

namespace engine {

int AddPadMappingsFile(const std::filesystem::path& file, Log& log) {
    std::string text;
    const io::ReadResult read = io::ReadRegularFile(file, kMaxPadMappingsBytes, text);
    if (read.status == io::ReadStatus::Missing) return 0;
    const std::string name = Shortened(file.string());
    if (!read.ok()) {
        log.Warning("Pad mappings " + name + " not used: it " + read.error +
                    (read.status == io::ReadStatus::TooLarge ? ", the most a mappings file may be" : ""));
        return -1;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    const int added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
    if (added < 0) {
        std::string why = SDL_GetError();
        std::replace(why.begin(), why.end(), '\n', ' ');
        log.Warning("Cannot read the pad mappings " + name + ": " + why);
        return -1;
    }
    log.Info("Pad mappings: " + std::to_string(added) + " from " + name);
    return added;
}

bool StartPadLayer() {
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopPadLayer() {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace engine
