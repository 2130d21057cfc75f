#pragma once
#include "engine/core/script.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Shows in a UI image whatever sprite the animated sprite renderer on the same object shows.
class AnimatedImageUi : public engine::Script {
public:
    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    engine::SpriteRenderer* sprite = nullptr;
    engine::Image* image = nullptr;
};

}  // namespace game
