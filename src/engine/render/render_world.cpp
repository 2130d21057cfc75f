#include "engine/render/render_world.h"

#include "engine/core/object.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_animator.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void RenderWorld::Advance(float dt, double now) {
    for (TrailRenderer* t : trails) t->Advance(now);
    for (ParticleEmitter* p : particles)
        if (p->object().activeInTree()) p->Advance(dt, rng);
    for (SpriteAnimator* a : animators) a->Advance(dt);
}

}  // namespace engine
