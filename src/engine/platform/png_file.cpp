#include "engine/platform/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string& error) {
    if (bitmap.w <= 0 || bitmap.h <= 0) {
        error = "empty picture";
        return false;
    }
    // SDL only reads the pixels: the cast drops no promise that matters.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.rgba.data()), bitmap.w,
                                                        bitmap.h, 32, bitmap.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
