#pragma once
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

// Marks, a bit per step in mask[heading], the probes of a bot at `pos` that lie closer than
// sqrt(clear2) to the point `at`: what testing every probe against the point would give, at a
// few probes' cost.
void MarkBlocked(engine::Vec2 pos, engine::Vec2 at, float clear2, uint8_t (&mask)[kHeadings]);

}  // namespace game::app
