#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace engine {

// An animator's settings, read on every frame: each may change at any time.
struct SpriteAnimatorDef {
    std::vector<Sprite> frames;
    float framesPerSecond = 10;
    bool loop = true;

    bool operator==(const SpriteAnimatorDef&) const = default;
};

// Plays a frame sequence on the sprite renderer of the same object.
class SpriteAnimator : public Component, public SpriteAnimatorDef {
public:
    SpriteAnimator() = default;
    explicit SpriteAnimator(const SpriteAnimatorDef& def) : SpriteAnimatorDef(def) {}

    std::unique_ptr<Component> Clone() const override { return CloneFromDef<SpriteAnimatorDef>(*this); }

    void Advance(float dt);
    int currentFrame() const { return frame_; }

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    float clock_ = 0;
    int frame_ = 0;
};

}  // namespace engine
