#pragma once

namespace engine {
class Catalog;
class Scene;
}  // namespace engine

namespace game {

// The podium at the end of La Coupe.
void BuildPodiumScene(engine::Scene& scene);
// "Podium".
void RegisterPodiumScene(engine::Catalog& catalog);

}  // namespace game
