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

namespace {

// The fan heading nearest a direction, give or take one: a cheap arctangent (off by far less
// than a degree) is plenty, as the caller also tries the headings either side.
int NearHeading(Vec2 rel) {
    const float yy = -rel.x, xx = rel.y;  // angles count from up, anticlockwise
    const float ax = std::fabs(xx), ay = std::fabs(yy);
    const float mx = std::max(ax, ay);
    const float q = mx > 0 ? std::min(ax, ay) / mx : 0;
    const float q2 = q * q;
    float a = ((-0.0464964749f * q2 + 0.15931422f) * q2 - 0.327622764f) * q2 * q + q;
    if (ay > ax) a = 1.57079633f - a;
    if (xx < 0) a = 3.14159265f - a;
    if (yy < 0) a = -a;
    return static_cast<int>(a * (180.0f / 3.14159265f / 15.0f) + kHeadings + 0.5f) % kHeadings;
}

}  // namespace

// A probe at step s lies s from the bot, so only steps about as far as the point can be blocked,
// and along each of those the blocked headings form one run around the point's direction. Every
// probe in the run and one past each end is tried with the exact test.
void MarkBlocked(Vec2 pos, Vec2 at, float clear2, uint8_t (&mask)[kHeadings]) {
    const Fan& fan = TheFan();
    const Vec2 rel = at - pos;
    const float r = rel.Length();
    const float half = std::sqrt(clear2) + 0.02f;  // margin for rounding; the exact test decides
    if (r > fan.reach + half) return;
    const int centre = NearHeading(rel);
    auto blocks = [&](int k, int i) {
        const Vec2 p = pos + fan.dir[k] * fan.step[i];
        if ((at - p).SqrLength() >= clear2) return false;
        mask[k] = static_cast<uint8_t>(mask[k] | (1u << i));
        return true;
    };
    // Steps lie about 0.3 apart from 0.3: those within `half` of r, give or take one.
    const int lo = std::max(0, static_cast<int>((r - half) / 0.3f + 1.0f) - 2);
    const int hi = std::min(kSteps - 1, static_cast<int>((r + half) / 0.3f));
    for (int i = lo; i <= hi; ++i) {
        const int left = (centre + kHeadings - 1) % kHeadings, right = (centre + 1) % kHeadings;
        const bool l = blocks(left, i);
        blocks(centre, i);
        const bool rt = blocks(right, i);
        int n = 3;  // headings tried on this step, so that a point on the bot tries each once
        if (rt)
            for (int k = (right + 1) % kHeadings; n < kHeadings && blocks(k, i); k = (k + 1) % kHeadings) ++n;
        if (l)
            for (int k = (left + kHeadings - 1) % kHeadings; n < kHeadings && blocks(k, i);
                 k = (k + kHeadings - 1) % kHeadings)
                ++n;
    }
}

}  // namespace game::app
