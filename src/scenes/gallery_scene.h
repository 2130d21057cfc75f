#pragma once
// A sheet of every generated picture, to look the art over in one screenshot.

namespace engine {
class Scene;
}  // namespace engine

namespace game {

inline constexpr const char* kGalleryScene = "Gallery";

// Every picture in the engine's library, once, in a labelled cell, grouped by where the game uses
// it. Music and sound carry the off bar, as the options show them when switched off. Pictures that
// belong to no group are added at the end, so a new one is never left out.
void BuildGalleryScene(engine::Scene& scene);

}  // namespace game
