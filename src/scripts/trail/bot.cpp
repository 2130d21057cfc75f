#include "scripts/trail/bot.h"

#include "engine/core/object.h"
#include "engine/physics/body.h"

namespace game {

void Bot::OnUpdate(float dt) {
    vitesseRotationj1 = vitesseRotationj1 + (dt * 144) * 2;
    // Set directly, not turned through the simulation.
    if (rb2d) rb2d->object().SetEulerAngles({0, 0, vitesseRotationj1});
}

}  // namespace game
