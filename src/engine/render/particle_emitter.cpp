#include "engine/render/particle_emitter.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void ParticleEmitter::OnAttach() {
    scene().render().particles.push_back(this);
    particles_.reserve(kMaxParticles);
}
void ParticleEmitter::OnDetach() {
    RenderWorld::Remove(scene().render().particles, this);
}

namespace {
float Rand01(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0x1000000);
}
}  // namespace

void ParticleEmitter::Advance(float dt, uint32_t& rng) {
    if (!started_) {
        started_ = true;
        startedPlayOnAwake_ = playOnAwake;
        if (playOnAwake && !paused_ && !playing_) playing_ = true;
    } else if (playOnAwake != startedPlayOnAwake_) {
        RefuseLateChange(*this, "ParticleEmitter::playOnAwake", refused_);
        playOnAwake = startedPlayOnAwake_;
    }
    if (paused_) return;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_ || !enabled()) return;
    emitDebt_ += rate * dt;
    Vec2 origin = object().position().xy();
    while (emitDebt_ >= 1.0f) {
        emitDebt_ -= 1.0f;
        if (particles_.size() >= kMaxParticles) continue;
        float a = Rand01(rng) * 6.2831853f;
        float sp = startSpeed * (0.5f + Rand01(rng));
        particles_.push_back({origin,
                              {std::cos(a) * sp, std::sin(a) * sp},
                              0.0f,
                              lifetime * (0.7f + 0.6f * Rand01(rng)),
                              startColor});
    }
}

}  // namespace engine
