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

// Points a bot steers clear of (the live trail segments), in square cells over the arena and shared
// by every bot: a probe looks only at the points in and around its own cell, not at every point in
// reach, and finds them side by side, each point being filed in the nine cells it can matter to. The
// grid is kept from frame to frame; only points that appeared or went since the last frame
// are filed again. Points beyond the grid's square are filed in its border cells.
class ProbeGrid {
public:
    // A point counts when it is closer than sqrt(clear2) to a probe and closer than
    // sqrt(within2) to the bot. Cells are a little wider than that disc's radius, and no more
    // than 64 to a side; the grid covers -extent to extent on both axes.
    ProbeGrid(float clear2, float within2, float extent = 4.5f);

    // A point as it is first seen: who it is, where, and whether it counts. A point is taken to
    // stay as first seen (trail segments never move or switch off): only points that appeared or
    // went are filed again.
    struct Seen {
        const void* key;
        engine::Vec2 at;
        bool live;
    };
    // Brings the grid up to this frame's `count` points: `keyAt(j)` names the j-th, cheaply;
    // `seen(j)` is asked about newcomers only. The list is expected to keep its order from frame
    // to frame, newcomers at the end, as the scene's per-class lists do; any other order still
    // gives the right grid, at the cost of filing more points again.
    template <class KeyAt, class SeenAt>
    void Follow(size_t count, KeyAt keyAt, SeenAt seen);
    void Clear();
    size_t size() const { return live_; }

    // Whether a point counts for `probe` of a bot at `from`: the same as testing every point.
    bool AnyNear(engine::Vec2 probe, engine::Vec2 from) const {
        // A point near the probe lies in its cell or the next one along either axis: each cell
        // keeps the points of those nine cells together, so one run holds every point to test
        // (none at all when the grid is empty).
        const int cx = Column(probe.x), cy = Column(probe.y);
        const uint32_t* cell = start_.data() + cy * (n_ + 1) + cx;
        const engine::Vec2* row = rows_[static_cast<size_t>(cy)].data();
        for (uint32_t j = cell[0], end = cell[1]; j < end; ++j)
            if ((row[j] - probe).SqrLength() < clear2_ && (row[j] - from).SqrLength() < within2_) return true;
        return false;
    }

private:
    struct Kept {
        const void* key;
        engine::Vec2 at;  // where it was filed, when live
        bool live;
    };
    // The cell column (or row) of a coordinate, clamped to the grid: one monotonic mapping for
    // points and probes alike, so that a point within the disc's radius of a probe is never more
    // than one cell away from it along either axis, clamped or not.
    int Column(float v) const {
        // max(0, NaN) is 0: a NaN lands in the first cell.
        return static_cast<int>(std::min(std::max(0.0f, (v - lo_) * perCell_), lastCell_));
    }
    void Drop(const Kept& k) {
        if (k.live) Remove(k.at);
    }
    void Add(engine::Vec2 at);
    // Takes out one copy of the point as filed, found by its bits: copies of one place are alike,
    // whichever segment they stand for, and a NaN is found too.
    void Remove(engine::Vec2 at);

    float clear2_, within2_;
    float r_;         // the disc's radius and a hair, so that rounding never leaves out a cell
    float perCell_;   // cells per unit
    float lo_;        // the grid's lowest coordinate on both axes
    int n_;           // cells per side
    float lastCell_;  // n_ - 1
    size_t live_ = 0;
    // Per row, n_ + 1 offsets: where each cell's points begin in the row, and the row's end. A
    // cell's points are those filed in it and in the eight cells around it.
    std::vector<uint32_t> start_;
    std::vector<std::vector<engine::Vec2>> rows_;
    std::vector<Kept> kept_;  // last frame's list, in its order, from head_
    size_t head_ = 0;
};

template <class KeyAt, class SeenAt>
void ProbeGrid::Follow(size_t count, KeyAt keyAt, SeenAt seen) {
    // Walk last frame's list beside this one: an entry that is still there is next in both; one that
    // is not has gone. What is left of this frame's list is new.
    const size_t n = kept_.size();
    size_t i = head_, j = 0;
    // Segments mostly go oldest first: those are passed over by moving the start, not by copying.
    for (; i < n && !(j < count && keyAt(j) == kept_[i].key); ++i) Drop(kept_[i]);
    head_ = i;
    size_t out = i;
    for (; i < n; ++i) {
        if (j < count && keyAt(j) == kept_[i].key) {
            ++j;
            if (out != i) kept_[out] = kept_[i];
            ++out;
        } else {
            Drop(kept_[i]);
        }
    }
    kept_.resize(out);
    if (head_ >= 64 && head_ * 2 >= kept_.size()) {
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    for (; j < count; ++j) {
        const Seen s = seen(j);
        kept_.push_back({s.key, s.at, s.live});
        if (s.live) Add(s.at);
    }
}

}  // namespace game::app
