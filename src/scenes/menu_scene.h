#pragma once

namespace engine {
class Catalog;
class Engine;
class Scene;
}  // namespace engine

namespace game {

// The front end: title, character selection and mode selection.
void BuildMenuScene(engine::Scene& scene);
// "Menu".
void RegisterMenuScene(engine::Catalog& catalog);

}  // namespace game
