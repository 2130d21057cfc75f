#include "engine/platform/ttf_functions.h"

#include <SDL.h>

#ifdef CC_TTF_LIBRARY
#include <future>
#include <mutex>
#include <system_error>
#endif

namespace engine::ttf {

#ifdef CC_TTF_LIBRARY

Functions fn;

namespace {

std::mutex loading;
std::future<void> ahead;
std::string aheadError;

bool LoadNow(std::string& error) {
    if (fn.Init) return true;
    void* lib = SDL_LoadObject(CC_TTF_LIBRARY);  // kept for the rest of the run
    if (!lib) {
        error = SDL_GetError();
        return false;
    }
    Functions got;
#define CC_TTF_FIND(name)                                                                      \
    got.name = reinterpret_cast<decltype(&::TTF_##name)>(SDL_LoadFunction(lib, "TTF_" #name)); \
    if (!got.name) {                                                                           \
        error = SDL_GetError();                                                                \
        return false;                                                                          \
    }
    CC_TTF_FUNCTIONS(CC_TTF_FIND)
#undef CC_TTF_FIND
    fn = got;
    return true;
}

}  // namespace

bool Load(std::string& error) {
    std::lock_guard lock(loading);
    if (ahead.valid()) {
        ahead.get();
        if (!fn.Init) error = aheadError;
        return fn.Init != nullptr;
    }
    return LoadNow(error);
}

void LoadAhead() {
    std::lock_guard lock(loading);
    if (fn.Init || ahead.valid()) return;
    try {
        ahead = std::async(std::launch::async, [] { LoadNow(aheadError); });
    } catch (const std::system_error&) {
        // No thread to be had: loaded where it is first asked for.
    }
}

#else

Functions fn{
#define CC_TTF_LINKED(name) &::TTF_##name,
    CC_TTF_FUNCTIONS(CC_TTF_LINKED)
#undef CC_TTF_LINKED
};

bool Load(std::string&) {
    return true;
}

void LoadAhead() {}

#endif

}  // namespace engine::ttf
