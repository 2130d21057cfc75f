#pragma once

namespace engine {
class Catalog;
class Engine;
class Scene;
}  // namespace engine

namespace game {

// What the program around the game knows that the title should tell the players.
struct FrontEndSetup {
    bool settingsKept = true;     // false: the browser keeps nothing, settings last this visit only
    bool homeScreenHint = false;  // a phone's browser, where the game plays better from the home screen
    bool phone = false;           // a phone's small screen: the smallest controls and texts made bigger
};

// The front end: title, character selection and mode selection.
void BuildMenuScene(engine::Scene& scene, const FrontEndSetup& setup = {});
// "Menu".
void RegisterMenuScene(engine::Catalog& catalog, const FrontEndSetup& setup = {});

}  // namespace game
