#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Where the probes along heading k of a bot at `pos` lie, one per step.
inline void ProbesAlong(const Fan& fan, engine::Vec2 pos, int k, engine::Vec2 (&probes)[kSteps]) {
    const engine::Vec2 d = fan.dir[k];
    for (int i = 0; i < kSteps; ++i) probes[i] = pos + d * fan.step[i];
}

// Points a bot steers clear of (this frame's trail segments), sorted into square cells once a
// frame and shared by every bot: a probe looks only at the few cells around it, not at every
// point in reach.
class ProbeGrid {
public:
    // A point counts when it is closer than sqrt(clear2) to a probe and closer than
    // sqrt(within2) to the bot. Cells are a little wider than that disc, so that one disc spans
    // two by two of them at most.
    ProbeGrid(float clear2, float within2);
    // Storage is kept from one frame to the next.
    void Build(const std::vector<engine::Vec2>& points);
    size_t size() const { return points_.size(); }

    // Whether a point counts for `probe` of a bot at `from`: the same as testing every point.
    bool AnyNear(engine::Vec2 probe, engine::Vec2 from) const {
        if (points_.empty()) return false;
        // Truncation, not floor: below zero it only adds a column or row that the clamp would
        // have cut, and the exact test decides anyway.
        const int xa = std::max(0, static_cast<int>((probe.x - r_ - x0_) * perCell_));
        const int xb = std::min(w_ - 1, static_cast<int>((probe.x + r_ - x0_) * perCell_));
        const int ya = std::max(0, static_cast<int>((probe.y - r_ - y0_) * perCell_));
        const int yb = std::min(h_ - 1, static_cast<int>((probe.y + r_ - y0_) * perCell_));
        if (xa > xb) return false;
        for (int cy = ya; cy <= yb; ++cy) {
            // A row's cells lie side by side in points_: one run from the first to the last.
            const uint32_t* row = start_.data() + cy * w_;
            for (uint32_t j = row[xa], end = row[xb + 1]; j < end; ++j)
                if ((points_[j] - probe).SqrLength() < clear2_ && (points_[j] - from).SqrLength() < within2_)
                    return true;
        }
        return false;
    }

private:
    float clear2_, within2_;
    float r_;        // the disc's radius and a hair, so that rounding never leaves out a cell
    float perCell_;  // cells per unit
    float x0_ = 0, y0_ = 0;
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> start_;  // per cell, where its points begin in points_; one more at the end
    std::vector<engine::Vec2> points_;
    std::vector<uint32_t> cellOf_;  // scratch for Build
};

}  // namespace game::app
