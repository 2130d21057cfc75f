#include "engine/render/trail_renderer.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void TrailRenderer::OnAttach() {
    scene().render().trails.push_back(this);
}
void TrailRenderer::OnDetach() {
    RenderWorld::Remove(scene().render().trails, this);
}

void TrailRenderer::Advance(double now) {
    while (count_ > 0 && now - point(0).time > static_cast<double>(time)) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    if (!enabled() || !emitting || !object().activeInTree()) return;
    Vec2 p = object().position().xy();
    if (count_ > 0) {
        Point& last = points_[static_cast<size_t>((head_ + count_ - 1) % kCapacity)];
        if ((p - last.position).SqrLength() < minVertexDistance * minVertexDistance) {
            // Too close to add a point: keep the newest one glued to the object.
            if (count_ > 1) {
                last.position = p;
                last.time = now;
            }
            return;
        }
    }
    if (count_ == kCapacity) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    points_[static_cast<size_t>((head_ + count_) % kCapacity)] = {p, now};
    ++count_;
}

}  // namespace engine
