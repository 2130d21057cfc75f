#pragma once
#include <string>
#include <vector>

#include "engine/prefs/pref_key.h"
#include "scenes/gallery_scene.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"
#include "scripts/match/match_facts.h"

namespace engine {
class Catalog;
class Engine;
class Scene;
}  // namespace engine

namespace game {

// The window's title and the title screen's.
inline constexpr const char* kGameTitle = "Corner Clash";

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
inline constexpr engine::IntKey kPlaygroundClicksKey = keys::kPlaygroundClicks;
inline constexpr engine::IntKey kPlaygroundEscapesKey = keys::kPlaygroundEscapes;
void BuildPlaygroundScene(engine::Scene& scene);

}  // namespace game
