#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

// The front end: title, character selection and mode selection.
void BuildMenuScene(engine::Scene& scene);
// "Menu".
void RegisterMenuScene(engine::Engine& engine);

}  // namespace game
