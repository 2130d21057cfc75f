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

uint8_t BlockedAlong(Vec2 pos, int k, const ProbePoint* points, size_t n, float clear2) {
    const Fan& fan = TheFan();
    const Vec2 d = fan.dir[k];
    const float half = std::sqrt(clear2) + 0.02f;  // margin for rounding; the exact test decides
    const float nearMiss = clear2 + 0.02f;
    unsigned mask = 0;
    for (size_t j = 0; j < n; ++j) {
        const float t = Vec2::Dot(points[j].rel, d);
        // Too far aside from the ray, or before its first step or past its last.
        if (t < fan.step[0] - half || t > fan.reach + half || points[j].r2 - t * t > nearMiss) continue;
        // Steps lie about 0.3 apart from 0.3: those within `half` of t, give or take one.
        const int lo = std::max(0, static_cast<int>((t - half) / 0.3f + 1.0f) - 2);
        const int hi = std::min(kSteps - 1, static_cast<int>((t + half) / 0.3f));
        for (int i = lo; i <= hi; ++i)
            if ((points[j].at - (pos + d * fan.step[i])).SqrLength() < clear2) mask |= 1u << i;
        if (mask == 0xFFu) break;
    }
    return static_cast<uint8_t>(mask);
}

}  // namespace game::app
