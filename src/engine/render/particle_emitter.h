#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

// An emitter's settings. Each is read on every frame and may change at any time, except
// playOnAwake, which is read once, when the emitter starts: a later change is refused (see
// RefuseLateChange).
struct ParticleEmitterDef {
    Color startColor = Color::White();
    float rate = 30;          // particles per second while playing
    float lifetime = 0.6f;    // seconds
    float startSpeed = 1.0f;  // world units per second, in a random direction
    float startSize = 0.15f;  // world units
    float endSize = 0.0f;
    Sprite sprite;  // none: a plain disc
    int sortingOrder = -2;
    bool playOnAwake = true;

    bool operator==(const ParticleEmitterDef&) const = default;
};

// Small coloured particles emitted from the object's position, simulated in world space.
class ParticleEmitter : public Component, public ParticleEmitterDef {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleEmitterDef& def) : ParticleEmitterDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<ParticleEmitterDef>(*this); }

    void Play() {
        playing_ = true;
        paused_ = false;
    }
    // Freezes the particles where they are and stops emitting.
    void Pause() {
        paused_ = true;
        playing_ = false;
    }
    void Stop() { playing_ = false; }
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    struct Particle {
        Vec2 position, velocity;
        float age, life;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    void Advance(float dt, uint32_t& rng);

    static constexpr size_t kMaxParticles = 128;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    std::vector<Particle> particles_;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool started_ = false;
    bool startedPlayOnAwake_ = true;
    bool refused_ = false;
};

}  // namespace engine
