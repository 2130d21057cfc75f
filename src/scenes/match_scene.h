#pragma once
#include <string>

namespace engine {
class Catalog;
class Engine;
class Scene;
}  // namespace engine

namespace game {

enum class MatchKind { Push, Trail, Flag };

// What the app gives the match scenes.
struct MatchSetup {
    std::string adGameId;  // the game's identifier with the advertising service; never logged
    bool phone = false;    // a phone's small screen: the smallest controls and texts made bigger
};

// Builds one of the three match scenes. They share the arena, the avatars, the joysticks and the
// whole presentation, and differ where their rules do.
void BuildMatchScene(engine::Scene& scene, MatchKind kind, const MatchSetup& setup = {});
// "Rumble", "ModeTron" and "Bomb".
void RegisterMatchScenes(engine::Catalog& catalog, const MatchSetup& setup = {});

}  // namespace game
