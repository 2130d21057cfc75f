#include "engine/platform/sdl_input.h"

#include <array>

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

int MapScancode(SDL_Scancode scancode) {
    // The printable keys of a US keyboard, and the control keys whose codes are ASCII; the others'
    // SDL keycodes are their scancodes, whatever the layout.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_MINUS:
            return '-';
        case SDL_SCANCODE_EQUALS:
            return '=';
        case SDL_SCANCODE_LEFTBRACKET:
            return '[';
        case SDL_SCANCODE_RIGHTBRACKET:
            return ']';
        case SDL_SCANCODE_BACKSLASH:
            return '\\';
        case SDL_SCANCODE_SEMICOLON:
            return ';';
        case SDL_SCANCODE_APOSTROPHE:
            return '\'';
        case SDL_SCANCODE_GRAVE:
            return '`';
        case SDL_SCANCODE_COMMA:
            return ',';
        case SDL_SCANCODE_PERIOD:
            return '.';
        case SDL_SCANCODE_SLASH:
            return '/';
        case SDL_SCANCODE_UNKNOWN:
            return -1;
        default:
            break;
    }
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return -1;
    return MapKey(SDL_SCANCODE_TO_KEYCODE(scancode));
}

SDL_Scancode ScancodeOf(int code) {
    // Built once: where each of our codes sits, the first scancode found (Return before the keypad's
    // Enter, Escape before the phone's Back).
    static const auto table = [] {
        std::array<SDL_Scancode, Key::Count> t{};
        for (int s = SDL_NUM_SCANCODES - 1; s > 0; --s) {
            const int c = MapScancode(static_cast<SDL_Scancode>(s));
            if (c >= 0 && c < Key::Count) t[static_cast<size_t>(c)] = static_cast<SDL_Scancode>(s);
        }
        return t;
    }();
    if (code >= Key::Count) code -= Key::Count;
    return code >= 0 && code < Key::Count ? table[static_cast<size_t>(code)] : SDL_SCANCODE_UNKNOWN;
}

std::string LayoutLabel(int code) {
    const SDL_Scancode scancode = ScancodeOf(code);
    if (scancode == SDL_SCANCODE_UNKNOWN) return {};
    const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    // Keys that type nothing have keycodes made from their scancodes; space and the control
    // characters are named by the game.
    if ((key & SDLK_SCANCODE_MASK) || key <= SDLK_SPACE || key == SDLK_DELETE) return {};
    return SDL_GetKeyName(key);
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

int FingerPointerId(SDL_FingerID finger, const std::function<bool(int)>& taken) {
    constexpr SDL_FingerID kSpan = 1 << 30;
    SDL_FingerID m = finger % kSpan;
    if (m < 0) m += kSpan;
    int id = 1 + static_cast<int>(m);
    // Some systems count touches up for as long as they run, and others give addresses.
    if (id < kFirstCodePointer && !(taken && taken(id))) return id;
    for (id = 1; taken && taken(id); ++id) {
    }
    return id;
}

}  // namespace engine
