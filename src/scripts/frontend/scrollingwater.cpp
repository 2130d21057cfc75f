#include "scripts/frontend/scrollingwater.h"

#include "engine/core/object.h"

namespace game {

void Scrollingwater::OnUpdate(float dt) {
    if (!transform) return;
    // The bounds are judged on where the object stood before this step.
    float y = transform->position().y;
    if (y < 10 && ok) {
        Avance += Avancevalue * dt;
    } else {
        ok = true;
        Avance -= Avancevalue * dt;
        if (y > -10) ok = false;
    }
    transform->SetPosition({Avance.x, Avance.y, 0});
}

}  // namespace game
