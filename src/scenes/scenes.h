#pragma once
#include <string>
#include <vector>

#include "scenes/gallery_scene.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"

namespace engine {
class Catalog;
class Engine;
class Scene;
}  // namespace engine

namespace game {

// Registers every scene of the game by name.
void RegisterScenes(engine::Catalog& catalog, const MatchSetup& match = {},
                    const FrontEndSetup& frontEnd = {});

// Scenes made for tests and tools, not part of the game (Playground below, and the Gallery, every
// picture on one sheet): offered only with --test-scenes.
void RegisterTestScenes(engine::Catalog& catalog);

// The names those two register, as the command line's help lists them.
std::vector<std::string> GameSceneNames();
std::vector<std::string> TestSceneNames();

// A bare scene for end-to-end tests of the app: a button that counts clicks in "playground.clicks"
// and a key handler that counts Escape presses in "playground.escapes".
inline constexpr const char* kPlaygroundScene = "Playground";
inline constexpr const char* kPlaygroundClicksKey = "playground.clicks";
inline constexpr const char* kPlaygroundEscapesKey = "playground.escapes";
void BuildPlaygroundScene(engine::Scene& scene);

}  // namespace game
