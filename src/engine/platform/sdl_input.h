#pragma once
#include <SDL.h>

namespace engine {

// Our key code for an SDL key (see engine/core/input.h), or -1 for keys the game has no code for.
int MapKey(SDL_Keycode key);

// Our pad button for an SDL game controller button, or -1 for buttons the game does not use; and back.
int MapPadButton(int sdlButton);
int SdlPadButton(int button);
// An SDL axis reading as -1 to 1.
float AxisValue(Sint16 v);

// Fingers are pointers 1 and up; the mouse is pointer 0.
int FingerPointerId(SDL_FingerID finger);
inline constexpr int kMousePointerId = 0;

}  // namespace engine
