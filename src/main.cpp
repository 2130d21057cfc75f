#include "app/app.h"
#include "engine/platform/sdl_main.h"

// This exact signature, for SDL's own entry point to call where it renames main.
int main(int argc, char* argv[]) {
    return game::app::Main(argc, argv);
}
