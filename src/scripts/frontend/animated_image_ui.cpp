#include "scripts/frontend/animated_image_ui.h"

#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace game {

void AnimatedImageUi::OnStart() {
    sprite = object().GetComponent<engine::SpriteRenderer>();
    image = object().GetComponent<engine::Image>();
}

void AnimatedImageUi::OnUpdate(float) {
    if (sprite && image) image->sprite = sprite->sprite;
}

}  // namespace game
