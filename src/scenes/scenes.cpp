#include "scenes/scenes.h"

#include "engine/core/engine.h"

namespace game {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kPlaygroundScene, BuildPlaygroundScene);
}

}  // namespace game
