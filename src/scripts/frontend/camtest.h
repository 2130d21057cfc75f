#pragma once
#include <cstdint>

#include "engine/core/script.h"

namespace game {

// Gives the camera on its object a full-width viewport of 16:9 proportions, centred vertically.
// The front end and the match scenes both use it.
class Camtest : public engine::Script {
public:
    static constexpr float KEEP_ASPECT = 1.7777778f;

    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    void Fit();
    // The window can be resized: the viewport is fitted again whenever the screen changes size.
    uint32_t fittedVersion_ = 0;
};

}  // namespace game
