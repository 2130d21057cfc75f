#include "app/bot_fan.h"

#include <algorithm>
#include <cmath>

namespace game::app {

using engine::Vec2;

const Fan& TheFan() {
    static const Fan fan = [] {
        Fan f{};
        for (int k = 0; k < kHeadings; ++k) f.dir[k] = engine::UpFromAngle(static_cast<float>(k) * 15.0f);
        // The steps as a running sum, so that each is the very float the probes always used.
        int i = 0;
        for (float step = 0.3f; step <= 2.41f && i < kSteps; step += 0.3f) f.step[i++] = step;
        f.reach = f.step[kSteps - 1];
        return f;
    }();
    return fan;
}

ProbeGrid::ProbeGrid(float clear2, float within2)
    : clear2_(clear2), within2_(within2), r_(std::sqrt(clear2) + 0.01f), perCell_(1.0f / (r_ + 0.01f)) {}

void ProbeGrid::Build(const std::vector<Vec2>& points) {
    points_.resize(points.size());
    if (points.empty()) {
        w_ = h_ = 0;
        return;
    }
    float x1 = points[0].x, y1 = points[0].y;
    x0_ = x1;
    y0_ = y1;
    for (Vec2 p : points) {
        x0_ = std::min(x0_, p.x);
        y0_ = std::min(y0_, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    w_ = static_cast<int>((x1 - x0_) * perCell_) + 1;
    h_ = static_cast<int>((y1 - y0_) * perCell_) + 1;
    // Counting sort by cell: counts, then where each cell ends, then filled from the back so that
    // each entry ends where its cell begins.
    const size_t cells = static_cast<size_t>(w_ * h_);
    start_.assign(cells + 1, 0);
    cellOf_.resize(points.size());
    for (size_t j = 0; j < points.size(); ++j) {
        const int cx = std::min(w_ - 1, static_cast<int>((points[j].x - x0_) * perCell_));
        const int cy = std::min(h_ - 1, static_cast<int>((points[j].y - y0_) * perCell_));
        cellOf_[j] = static_cast<uint32_t>(cy * w_ + cx);
        ++start_[cellOf_[j]];
    }
    for (size_t c = 1; c < cells; ++c) start_[c] += start_[c - 1];
    for (size_t j = points.size(); j-- > 0;) points_[--start_[cellOf_[j]]] = points[j];
    start_[cells] = static_cast<uint32_t>(points.size());
}

}  // namespace game::app
