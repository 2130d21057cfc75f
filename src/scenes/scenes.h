#pragma once
#include "scenes/match_scene.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

// Registers every scene of the game by name.
void RegisterScenes(engine::Engine& engine, const MatchSetup& match = {});

// A bare scene for end-to-end tests of the app: a button that counts clicks in "playground.clicks"
// and a key handler that counts Escape presses in "playground.escapes".
inline constexpr const char* kPlaygroundScene = "Playground";
inline constexpr const char* kPlaygroundClicksKey = "playground.clicks";
inline constexpr const char* kPlaygroundEscapesKey = "playground.escapes";
void BuildPlaygroundScene(engine::Scene& scene);

}  // namespace game
