#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/bot_driver.h"
#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace game {
class Avatar;
class Joystick;
}  // namespace game

namespace game::app {

// Computer players: each drives its slot's joystick through pointer events only, as a finger would.
// Push mode: wait for the spin to face an opponent, thrust, flick a dash when close; head home near
// the water. Trail and flag modes: hold the stick and steer away from trails and the edge, towards
// the flag or its carrier, away from chasers while carrying.
class Bots : public BotDriver {
public:
    Bots(std::vector<int> slots, uint32_t seed);
    void BeforeFrame(engine::Engine& engine) override;

    // The app's default driver for --bots.
    static std::unique_ptr<BotDriver> Make(engine::Engine& engine, const BotSetup& setup);

private:
    struct Bot {
        int slot = 0;  // 0..3
        bool down = false;
        bool flick = false;
        int heldFrames = 0;
        float cooldown = 0;
        engine::Vec2 finger;
        int distracted = 0;
        engine::Vec2 stray;
    };
    static Bot Fresh(int slot) {
        Bot b;
        b.slot = slot;
        return b;
    }
    void Drive(engine::Engine& e, engine::Scene& scene, Bot& b, float mode);
    engine::Vec2 Steer(engine::Scene& scene, engine::Vec2 pos, engine::Vec2 facing, engine::Vec2 goal, float mode);
    bool StickCentre(engine::Engine& engine, Joystick& stick, engine::Vec2& centre, float& radius) const;
    void Press(engine::Engine& e, Bot& b, engine::Vec2 at);
    void MoveTo(engine::Engine& e, Bot& b, engine::Vec2 at);
    void Release(engine::Engine& e, Bot& b);
    float Rand();

    std::vector<Bot> bots_;
    std::vector<engine::Vec2> segments_;
    std::vector<engine::Vec2> others_;
    engine::Scene* lastScene_ = nullptr;
    uint32_t rng_;
};

}  // namespace game::app
