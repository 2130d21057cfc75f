#pragma once
#include <SDL.h>
#include <functional>

#include <string>

namespace engine {

// Our key code for an SDL key (see engine/core/input.h), or -1 for keys the game has no code for.
int MapKey(SDL_Keycode key);
// Our code for the key at an SDL scancode, as a US keyboard has it (the code Key::At takes), or -1;
// and back, SDL_SCANCODE_UNKNOWN for a code no key sits at.
int MapScancode(SDL_Scancode scancode);
SDL_Scancode ScancodeOf(int code);
// The label the keyboard's layout puts on the key at `code`'s place, or empty for a key that types
// no character (see KeyLabels).
std::string LayoutLabel(int code);

// Our pad button for an SDL game controller button, or -1 for buttons the game does not use; and back.
int MapPadButton(int sdlButton);
int SdlPadButton(int button);
// An SDL axis reading as -1 to 1.
float AxisValue(Sint16 v);

// Fingers are pointers 1 and up, below kFirstCodePointer; the mouse is pointer 0. A finger's own id
// (1 + its SDL id, wrapped) unless `taken` says that one is in use or it is code's: then the
// lowest free one.
int FingerPointerId(SDL_FingerID finger, const std::function<bool(int)>& taken = {});
inline constexpr int kMousePointerId = 0;

}  // namespace engine
