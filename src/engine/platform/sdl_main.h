#pragma once
// Included by the file that defines main(): where the platform needs it (Windows, phones), SDL renames
// main and brings its own entry point, which sets the platform up before calling ours.
#include <SDL_main.h>
