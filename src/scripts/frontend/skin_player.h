#pragma once
#include <array>

#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/render/sprite.h"

namespace engine {
class Camera;
}

namespace game {

// Applies the chosen skins in a match: sprites, trail colours, absent slots, second camera size.
// Everything is re-asserted every frame, so nothing else can leave an avatar in the wrong skin.
class SkinPlayer : public engine::Script {
public:
    float numeroskinp1 = 0;
    float numeroskinp2 = 0;
    float numeroskinp3 = 0;
    float numeroskinp4 = 0;
    std::array<engine::Sprite, 10> Skin{};    // scene
    std::array<engine::Object*, 4> Player{};  // scene
    float modejeux = 0;
    engine::Camera* cam = nullptr;   // scene
    engine::Camera* cam2 = nullptr;  // scene
    float screencoef = 0;

    void OnStart() override;
    void OnUpdate(float dt) override;
    float skinOf(int slot) const;  // slot 0..3

private:
    float vraiscreencoef = 0;
};

}  // namespace game
