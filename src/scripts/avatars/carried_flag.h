#pragma once
#include "engine/core/script.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Avatar;

// The flag drawn over its carrier, so everyone sees at a glance whom to chase. It rides on a child
// of the avatar and is turned upright for the side of the table where the carrier's player sits,
// whichever way the avatar faces.
class CarriedFlag : public engine::Script {
public:
    Avatar* carrier = nullptr;               // scene: the parent avatar
    engine::SpriteRenderer* flag = nullptr;  // scene: on this object
    float upright = 0;                       // degrees: 0 for the near side, 180 across the table
    float lift = 0.6f;                       // how far above the avatar's centre, in avatar units

    void OnUpdate(float dt) override;
};

}  // namespace game
