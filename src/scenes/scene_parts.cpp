#include "scenes/scene_parts.h"

#include "assets/names.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "scenes/ui_builder.h"
#include "scripts/frontend/camtest.h"
#include "scripts/frontend/scrollingwater.h"

namespace game::parts {

namespace {
constexpr float kWaterTile = 10.0f;  // world units; 7x7 tiles cover the drift
constexpr engine::Color kDeepWater{0.05f, 0.18f, 0.32f, 1};
}  // namespace

engine::Camera& Camera(engine::Scene& scene, const std::string& name, engine::Vec2 position, float size,
                       float depth, uint32_t layerMask, bool clear) {
    engine::Object& o = scene.CreateObject(name);
    o.SetPosition({position.x, position.y, -10});
    auto& cam = o.AddComponent<engine::Camera>();
    cam.orthographicSize = size;
    cam.depth = depth;
    cam.layerMask = layerMask;
    cam.clearBackground = clear;
    cam.background = kDeepWater;
    return cam;
}

Cameras MainAndSurround(engine::Scene& scene, engine::Vec2 position, float size) {
    engine::Camera& surround = Camera(scene, "SurroundCamera", position, size, -1, 1u << kLayerWater, true);
    engine::Camera& main = Camera(scene, "MainCamera", position, size, 0, ~(1u << kLayerWater), false);
    main.object().AddScript<Camtest>();
    return {&main, &surround};
}

engine::Object& Water(engine::Scene& scene, engine::Vec2 drift) {
    engine::Object& water = scene.CreateObject("Water");
    water.SetLayer(kLayerWater);
    engine::Sprite art = ui::Art(scene, assets::names::kWater);
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) {
            engine::Object& tile = scene.CreateObject("WaterTile", &water);
            tile.SetLayer(kLayerWater);
            tile.SetLocalPosition(
                {static_cast<float>(x) * kWaterTile, static_cast<float>(y) * kWaterTile, 0});
            auto& sr = tile.AddComponent<engine::SpriteRenderer>();
            sr.sprite = art;
            // A hair of overlap: filtered edges of neighbouring tiles would otherwise show a seam.
            sr.size = {kWaterTile * 1.004f, kWaterTile * 1.004f};
            sr.sortingOrder = -100;
        }
    auto& scroll = water.AddScript<Scrollingwater>();
    scroll.transform = &water;
    scroll.Avancevalue = drift;
    return water;
}

engine::Object& Sound(engine::Scene& scene, const std::string& name, const char* clip, bool music) {
    engine::Object& o = scene.CreateObject(name);
    auto& as = o.AddComponent<engine::AudioSource>();
    as.clip = scene.engine().sounds().Find(clip);
    as.music = music;
    as.volume = music ? 0.6f : 1.0f;
    if (!music) o.SetActive(false);
    return o;
}

}  // namespace game::parts
