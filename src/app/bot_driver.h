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
};

using BotDriverFactory = std::unique_ptr<BotDriver> (*)(engine::Engine& engine, const BotSetup& setup);

// The bots module plugs in here; the last registration wins. Registering from a static object works
// only if its object file is linked: static libraries leave out object files nothing refers to.
void RegisterBotDriverFactory(BotDriverFactory factory);
BotDriverFactory RegisteredBotDriverFactory();

// For a static registrar in the bots' source file: `static BotDriverRegistrar reg(&MakeBots);`
struct BotDriverRegistrar {
    explicit BotDriverRegistrar(BotDriverFactory factory) { RegisterBotDriverFactory(factory); }
};

}  // namespace game::app
