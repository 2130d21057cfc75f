#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

enum class MatchKind { Push, Trail, Flag };

// Builds one of the three match scenes. They share the arena, the avatars, the joysticks and the
// whole presentation, and differ where their rules do.
void BuildMatchScene(engine::Scene& scene, MatchKind kind);
// "Rumble", "ModeTron" and "Bomb".
void RegisterMatchScenes(engine::Engine& engine);

}  // namespace game
