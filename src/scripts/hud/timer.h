#pragma once
#include "engine/core/script.h"

namespace engine {
class Label;
}

namespace game {

// The countdown label: 3, 2, 1, "Go" for a second, then empty.
class Timer : public engine::Script {
public:
    bool TimerOk = true;
    engine::Label* TimerG = nullptr;

    void OnStart() override;
    void OnUpdate(float dt) override;

private:
    float StartTimer = 3;
    float curringtime = 0;
    float TimerGo = 0;
};

}  // namespace game
