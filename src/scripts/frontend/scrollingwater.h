#pragma once
#include "engine/core/math.h"
#include "engine/core/script.h"

namespace engine {
class Object;
}

namespace game {

// Moves an object back and forth between y -10 and 10, starting from the origin.
class Scrollingwater : public engine::Script {
public:
    engine::Object* transform = nullptr;  // scene
    engine::Vec2 Avancevalue;             // scene: units per second

    void OnUpdate(float dt) override;

private:
    engine::Vec2 Avance;
    bool ok = false;
};

}  // namespace game
