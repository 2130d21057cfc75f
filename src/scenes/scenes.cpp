#include "scenes/scenes.h"

#include "engine/core/engine.h"
#include "scenes/gallery_scene.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"

namespace game {

void RegisterScenes(engine::Catalog& catalog, const MatchSetup& match, const FrontEndSetup& frontEnd) {
    RegisterMenuScene(catalog, frontEnd);
    RegisterMatchScenes(catalog, match);
}

void RegisterTestScenes(engine::Catalog& catalog) {
    catalog.RegisterScene(kPlaygroundScene, BuildPlaygroundScene);
    catalog.RegisterScene(kGalleryScene, BuildGalleryScene);
}

std::vector<std::string> GameSceneNames() {
    engine::Catalog catalog;
    RegisterScenes(catalog);
    return catalog.SceneNames();
}

std::vector<std::string> TestSceneNames() {
    engine::Catalog catalog;
    RegisterTestScenes(catalog);
    return catalog.SceneNames();
}

}  // namespace game
