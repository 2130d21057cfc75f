#pragma once
#include "engine/core/script.h"

namespace engine {
class Body;
}

namespace game {

// Push mode's spinning bumper in the arena: spins its body without pause at 288 degrees per
// second. Not a computer player (those are app/bots).
class Bot : public engine::Script {
public:
    engine::Body* rb2d = nullptr;  // scene

    void OnUpdate(float dt) override;

private:
    // Grows without limit: never wrapped to 0..360.
    float vitesseRotationj1 = 0;
};

}  // namespace game
