#pragma once
#include <SDL.h>

namespace engine {

// Our key code for an SDL key (see engine/core/input.h), or -1 for keys the game has no code for.
int MapKey(SDL_Keycode key);

// Fingers are pointers 1 and up; the mouse is pointer 0.
int FingerPointerId(SDL_FingerID finger);
inline constexpr int kMousePointerId = 0;

}  // namespace engine
