#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace engine {

// Plays a frame sequence on the sprite renderer of the same object.
class SpriteAnimator : public Component {
public:
    std::vector<Sprite> frames;
    float framesPerSecond = 10;
    bool loop = true;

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
