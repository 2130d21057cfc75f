#include "scripts/avatars/carried_flag.h"

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "scripts/avatars/avatar.h"

namespace game {

void CarriedFlag::OnUpdate(float) {
    if (!carrier || !flag) return;
    const auto* body = carrier->object().GetComponent<engine::SpriteRenderer>();
    // Shown while the flag is held by a carrier that can be seen.
    flag->SetEnabled(carrier->drapeau && body && body->enabled() && body->sprite.valid());
    // Undo the avatar's own turn so that the flag stands the player's way up.
    const float local = upright - carrier->object().rotation();
    object().SetLocalRotation(local);
    const engine::Vec2 up = engine::UpFromAngle(local) * lift;
    object().SetLocalPosition({up.x, up.y, 0});
}

}  // namespace game
