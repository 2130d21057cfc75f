#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Camera;
class Object;
class Scene;
}  // namespace engine

namespace game::parts {

// What the front end and the match scenes build alike.
inline constexpr int kLayerWater = 1;  // drawn by the surround camera only

// An orthographic camera standing at `position` (z is kept out of the way).
engine::Camera& Camera(engine::Scene& scene, const std::string& name, engine::Vec2 position, float size,
                       float depth, uint32_t layerMask, bool clear);
// The two cameras: the surround one fills the screen with water, the main one keeps a 16:9 picture.
struct Cameras {
    engine::Camera* main;
    engine::Camera* surround;
};
Cameras MainAndSurround(engine::Scene& scene, engine::Vec2 position, float size);
// Tiled water that drifts back and forth under everything.
engine::Object& Water(engine::Scene& scene, engine::Vec2 drift);
// A sound object: an effect plays each time it is switched on (built off); music loops while on.
engine::Object& Sound(engine::Scene& scene, const std::string& name, const char* clip, bool music);

}  // namespace game::parts
