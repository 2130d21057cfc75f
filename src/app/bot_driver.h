#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Engine;
}

namespace game::app {

// Computer players. A driver plays the given slots by queueing real pointer events into
// engine.input(), exactly as fingers would, so everything downstream of the joysticks is the same.
class BotDriver {
public:
    virtual ~BotDriver() = default;
    // Runs before every game step, after scripted input has been queued.
    virtual void BeforeFrame(engine::Engine& engine) = 0;
};

struct BotSetup {
    std::vector<int> slots;  // player slots 1-4, as given to --bots
    uint32_t seed = 1;       // --seed
    bool replay = false;     // --soak: press play-again whenever a match ends
};

using BotDriverFactory = std::unique_ptr<BotDriver> (*)(engine::Engine& engine, const BotSetup& setup);

}  // namespace game::app
