#pragma once
#include <array>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace game {

// The mode screen's how-to-play panels: the "?" of a mode card opens that mode's panel, its close
// button or a tap outside the card shuts it.
class RulesPanel : public engine::Script {
public:
    std::array<engine::Object*, 3> panels{};  // scene: entry m - 1 explains game mode m

    // UI handlers: 1 to 3 open that mode's panel, 0 closes; the frame step carries it out.
    void Show(int mode);

    void OnUpdate(float dt) override;
    int shown() const { return open; }

private:
    int pending = -1;
    int open = 0;
};

}  // namespace game
