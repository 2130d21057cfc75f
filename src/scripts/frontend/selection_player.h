#pragma once
#include <array>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Button;
}

namespace game {

// The character-selection board: four player slots that the skin tokens fill. Once two slots hold
// a placed token, the start button shows and the four skin numbers are stored for the match.
// Lives on a screen-space overlay canvas: positions are screen pixels.
class SelectionPlayer : public engine::Script {
public:
    float numskinp1 = 0;
    float numskinp2 = 0;
    float numskinp3 = 0;
    float numskinp4 = 0;
    std::array<engine::Button*, 4> buttons{};  // scene: slot i + 1's button, where its token snaps
    engine::Button* StartButton = nullptr;     // scene
    std::array<bool, 4> pose{};
    std::array<int, 4> how{};
    engine::Object* buttonreturn2 = nullptr;  // scene

    void OnStart() override;
    void OnUpdate(float dt) override;

    // The skin number held by slot i (0 to 3), for the tokens.
    float& numskin(int i);

private:
    engine::Vec3 butonreturnstartpos;
};

}  // namespace game
