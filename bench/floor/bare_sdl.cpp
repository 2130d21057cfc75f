// A bare SDL process, the start-up benchmark's floor: SDL's video with the dummy driver, a 1280x720
// offscreen screen and a software renderer (as the game's headless run has), one clear and present,
// and out. Linked against SDL alone, so that its loading is a bare program's too.
#include <SDL.h>

#include <cstdlib>

int main(int, char**) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    // What a process does on its way out is not start-up.
    std::_Exit(0);
}
