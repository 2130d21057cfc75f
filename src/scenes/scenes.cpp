#include "scenes/scenes.h"

#include "engine/core/engine.h"
#include "scenes/gallery_scene.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"

namespace game {

void RegisterScenes(engine::Engine& engine, const MatchSetup& match) {
    RegisterMenuScene(engine);
    RegisterMatchScenes(engine, match);
}

void RegisterTestScenes(engine::Engine& engine) {
    engine.RegisterScene(kPlaygroundScene, BuildPlaygroundScene);
    engine.RegisterScene(kGalleryScene, BuildGalleryScene);
}

}  // namespace game
