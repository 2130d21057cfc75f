#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"

namespace game::app {

// The headings a bot weighs and the look-ahead steps along each, worked out once.
inline constexpr int kHeadings = 24;
inline constexpr int kSteps = 8;

struct Fan {
    engine::Vec2 dir[kHeadings];
    float step[kSteps];
    float reach = 0;  // the farthest step
};

const Fan& TheFan();

// Something a bot steers clear of, and where it lies from the bot.
struct ProbePoint {
    engine::Vec2 at;
    engine::Vec2 rel;  // at - the bot's position
    float r2;          // rel's squared length
};

// The probes along heading k of a bot at `pos` that lie closer than sqrt(clear2) to any of `n`
// points, a bit per step: the same as testing each probe against each point.
uint8_t BlockedAlong(engine::Vec2 pos, int k, const ProbePoint* points, size_t n, float clear2);

}  // namespace game::app
