#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class SpriteRenderer;
class TrailRenderer;
class ParticleEmitter;
class SpriteAnimator;

// The scene's cameras and what they draw, kept in creation order.
class RenderWorld {
public:
    std::vector<Camera*> cameras;
    std::vector<SpriteRenderer*> sprites;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleEmitter*> particles;
    std::vector<SpriteAnimator*> animators;

    // Frame stage 7: trails record, particles move, animations step.
    void Advance(float dt, double now);

    template <class T>
    static void Remove(std::vector<T*>& v, T* item) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] == item) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    uint32_t rng = 0x9e3779b9u;
};

}  // namespace engine
