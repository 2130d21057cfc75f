#include "app/bot_fan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

ProbeGrid::ProbeGrid(float clear2, float within2, float extent)
    : clear2_(clear2),
      within2_(within2),
      r_(std::sqrt(clear2) + 0.01f),
      perCell_(std::min(1.0f / (r_ + 0.01f), 63.0f / (2.0f * extent))),
      lo_(-extent),
      n_(std::max(1, static_cast<int>(2.0f * extent * perCell_) + 1)),
      lastCell_(static_cast<float>(n_ - 1)),
      start_(static_cast<size_t>(n_ * (n_ + 1)), 0),
      rows_(static_cast<size_t>(n_)) {}

void ProbeGrid::Clear() {
    kept_.clear();
    head_ = 0;
    if (live_ == 0) return;  // the cells are empty already: the other modes pay nothing
    for (auto& row : rows_) row.clear();
    std::fill(start_.begin(), start_.end(), 0u);
    live_ = 0;
}

void ProbeGrid::Add(Vec2 at) {
    const int cx = Column(at.x), cy = Column(at.y);
    const int x0 = std::max(0, cx - 1), x1 = std::min(n_ - 1, cx + 1);
    for (int y = std::max(0, cy - 1), y1 = std::min(n_ - 1, cy + 1); y <= y1; ++y) {
        uint32_t* cell = start_.data() + y * (n_ + 1);
        auto& row = rows_[static_cast<size_t>(y)];
        // At the end of each of the cells; the cells after one move up by one.
        for (int x = x0; x <= x1; ++x) {
            const uint32_t end = cell[x + 1] + static_cast<uint32_t>(x - x0);
            row.insert(row.begin() + end, at);
        }
        for (int c = x0 + 1; c <= n_; ++c) cell[c] += static_cast<uint32_t>(std::min(c - x0, x1 - x0 + 1));
    }
    ++live_;
}

void ProbeGrid::Remove(Vec2 at) {
    const int cx = Column(at.x), cy = Column(at.y);
    const int x0 = std::max(0, cx - 1), x1 = std::min(n_ - 1, cx + 1);
    bool found = false;
    for (int y = std::max(0, cy - 1), y1 = std::min(n_ - 1, cy + 1); y <= y1; ++y) {
        uint32_t* cell = start_.data() + y * (n_ + 1);
        auto& row = rows_[static_cast<size_t>(y)];
        // Out of each of the cells, from the last so that the earlier ones stay where they were.
        int gone = 0;
        for (int x = x1; x >= x0; --x)
            for (uint32_t j = cell[x]; j < cell[x + 1]; ++j) {
                if (std::memcmp(&row[j], &at, sizeof at) != 0) continue;
                row.erase(row.begin() + j);
                for (int c = x + 1; c <= x1; ++c) --cell[c];
                ++gone;
                break;
            }
        if (gone == 0) continue;
        for (int c = x1 + 1; c <= n_; ++c) cell[c] -= static_cast<uint32_t>(gone);
        found = true;
    }
    if (found) --live_;
}

}  // namespace game::app
