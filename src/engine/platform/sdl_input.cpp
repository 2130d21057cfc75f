#include "engine/platform/sdl_input.h"

#include "engine/core/input.h"

namespace engine {

int MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_AC_BACK:  // the phone's Back key
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_KP_ENTER:
            return Key::Return;
        default:
            break;
    }
    // Printable keys and the few control keys below space are their ASCII codes in SDL too.
    if (key >= 0 && key < 128) return static_cast<int>(key);
    return -1;
}

int FingerPointerId(SDL_FingerID finger) {
    constexpr SDL_FingerID kSpan = 1 << 30;
    SDL_FingerID m = finger % kSpan;
    if (m < 0) m += kSpan;
    return 1 + static_cast<int>(m);
}

}  // namespace engine
