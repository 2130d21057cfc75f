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
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_KP_0:
            return Key::Keypad0;
        default:
            break;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return Key::Keypad0 + 1 + static_cast<int>(key - SDLK_KP_1);
    // Printable keys and the few control keys below space are their ASCII codes in SDL too.
    if (key >= 0 && key < 128) return static_cast<int>(key);
    return -1;
}

int MapPadButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return -1;
    }
}

int SdlPadButton(int button) {
    static constexpr int kSdl[PadButton::Count] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    return button >= 0 && button < PadButton::Count ? kSdl[button] : -1;
}

float AxisValue(Sint16 v) {
    // -32768 would reach a hair past -1.
    const float f = static_cast<float>(v) / 32767.0f;
    return f < -1.0f ? -1.0f : f;
}

int FingerPointerId(SDL_FingerID finger) {
    constexpr SDL_FingerID kSpan = 1 << 30;
    SDL_FingerID m = finger % kSpan;
    if (m < 0) m += kSpan;
    return 1 + static_cast<int>(m);
}

}  // namespace engine
