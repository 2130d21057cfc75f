#include "engine/render/sprite_animator.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void SpriteAnimator::OnAttach() {
    scene().render().animators.push_back(this);
}
void SpriteAnimator::OnDetach() {
    RenderWorld::Remove(scene().render().animators, this);
}

void SpriteAnimator::Advance(float dt) {
    if (frames.empty() || !enabled() || !object().activeInTree()) return;
    clock_ += dt;
    float period = framesPerSecond > 0 ? 1.0f / framesPerSecond : 1e9f;
    while (clock_ >= period) {
        clock_ -= period;
        int n = static_cast<int>(frames.size());
        frame_ = loop ? (frame_ + 1) % n : (frame_ + 1 < n ? frame_ + 1 : n - 1);
    }
    if (auto* sr = object().GetComponent<SpriteRenderer>()) sr->sprite = frames[static_cast<size_t>(frame_)];
}

}  // namespace engine
