// Box2D times each step and island with the wall clock for profile figures that nothing here reads:
// some 45 clock reads a step, a sixth to a third of a headless run. These definitions take the place
// of the library's own (a shared library calls them through its symbol table; a static one never pulls
// its copy in). cmake/box2d_clock.cmake checks at configure time that they do, and leaves this file
// out where they would not; the game's play does not depend on it either way.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
