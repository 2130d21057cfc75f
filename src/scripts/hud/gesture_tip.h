#pragma once
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace game {

class PauseMenu;

// The first time on this device that a system gesture (three or more touches taken at once, as an
// iPad's four- and five-finger gestures do) pauses a match, a card under the pause menu says how to
// turn the gestures off. It goes when the match resumes and never comes back.
class GestureTip : public engine::Script {
public:
    engine::Object* card = nullptr;  // scene: inside the pause panel
    PauseMenu* pause = nullptr;      // scene

    void OnStart() override;
    void OnUpdate(float dt) override;
    bool showing() const { return shown; }

private:
    uint32_t gesturesSeen = 0;
    int waitForPause = 0;  // frames left for the pause menu to open after a gesture
    bool shown = false;
};

}  // namespace game
