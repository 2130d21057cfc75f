#include "app/bot_plan.h"

#include <algorithm>
#include <cmath>

#include "app/bot_fan.h"

namespace game::app {

using engine::Vec2;

namespace {

constexpr float kSampleTime = static_cast<float>(TrailPlanner::kFramesPerSample) / 60.0f;
constexpr float kFrame = 1.0f / 60.0f;
// A trail sensor and a segment touch closer than 0.42; the rest is room for the samples' spacing.
constexpr float kClear2 = 0.52f * 0.52f;
constexpr float kNear2 = 0.75f * 0.75f;  // closer than this is cutting it fine
constexpr float kBump2 = 0.8f * 0.8f;    // two avatars this close knock each other about
constexpr float kTail = 0.41f;           // the emitter rides this far behind the avatar's centre
constexpr float kOwnSafe = 0.5f;         // an owner's segment spares it this long
// Samples between one that drops a segment and the first one that segment can hurt, less one.
constexpr int kOwnSafeSamples = static_cast<int>(kOwnSafe / kSampleTime);
constexpr float kLife = 2.5f;       // and every segment is gone after this
constexpr float kWater = 4.2f;      // past here it falls
constexpr float kShore = 3.5f;      // and from here on there is little room left
constexpr float kSureAhead = 0.5f;  // the others' coming trail is taken as sure this far ahead
// Second headings, in steps of the fan's 15 degrees either way of the first.
constexpr int kTurns[] = {0, 2, -2, 4, -4, 6, -6, 9, -9};

}  // namespace

int TrailPlanner::Cell(float v) {
    const int c = static_cast<int>(std::floor((v - kLo) / kCell));
    return std::clamp(c, 0, kCells - 1);
}

void TrailPlanner::See(const std::vector<Segment>& segments) {
    for (auto& c : cells_) c.clear();
    for (const Segment& s : segments)
        cells_[static_cast<size_t>(Cell(s.at.y) * kCells + Cell(s.at.x))].push_back(s);
}

TrailPlanner::Seen TrailPlanner::Look(int slot, Vec2 at, float t) const {
    // A cell is as wide as the widest look: the point's cell and the ones around it hold every
    // segment that can matter.
    Seen seen;
    const int cx = Cell(at.x), cy = Cell(at.y);
    for (int y = std::max(0, cy - 1); y <= std::min(kCells - 1, cy + 1); ++y)
        for (int x = std::max(0, cx - 1); x <= std::min(kCells - 1, cx + 1); ++x)
            for (const Segment& s : cells_[static_cast<size_t>(y * kCells + x)]) {
                const float age = s.age + t;
                if (age >= kLife) continue;
                const float d2 = (s.at - at).SqrLength();
                if (d2 >= kNear2) continue;
                seen.near = true;
                if (d2 < kClear2 && !(s.owner == slot && age <= kOwnSafe)) {
                    seen.lethal = true;
                    return seen;
                }
            }
    return seen;
}

int TrailPlanner::Crowding(Vec2 at, float t) const {
    int n = 0;
    const int cx = Cell(at.x), cy = Cell(at.y);
    for (int y = std::max(0, cy - 1); y <= std::min(kCells - 1, cy + 1); ++y)
        for (int x = std::max(0, cx - 1); x <= std::min(kCells - 1, cx + 1); ++x)
            for (const Segment& s : cells_[static_cast<size_t>(y * kCells + x)])
                if (s.age + t < kLife && (s.at - at).SqrLength() < kNear2) ++n;
    return n;
}

void TrailPlanner::Follow(int slot, Path& p, int from, Vec2 pos, Vec2 velocity, Vec2 dir, const Other* others,
                          int otherCount, const Motion& motion) const {
    constexpr int kAll = kFirstSamples + kSecondSamples;
    const int to = from < kFirstSamples ? kFirstSamples : kAll;
    for (int i = from; i < to; ++i) {
        // The physics' own steps: the push, then the damping.
        for (int f = 0; f < kFramesPerSample; ++f) {
            velocity = (velocity + dir * (motion.accel * kFrame)) * (1.0f / (1.0f + kFrame * motion.damping));
            pos = pos + velocity * kFrame;
        }
        p.at[i] = pos;
        p.tail[i] = pos - dir * kTail;
        p.velocity = velocity;
        p.reached = i;
        const float t = static_cast<float>(i + 1) * kSampleTime;
        const Seen seen = Look(slot, pos, t);
        bool dead = seen.lethal || pos.SqrLength() > kWater * kWater;
        // Its own trail from earlier in the path, once old enough to hurt.
        for (int j = 0; !dead && j < i - kOwnSafeSamples; ++j)
            if ((p.tail[j] - pos).SqrLength() < kClear2) dead = true;
        // The others' trails as they go on laying them, and their bodies.
        for (int o = 0; o < otherCount && !dead; ++o) {
            const Other& q = others[o];
            const Vec2 rel = pos - q.at;
            if ((rel - q.velocity * t).SqrLength() < kBump2) p.crowd += 1.0f;
            // The nearest point of the line it lays up to now.
            const float v2 = q.velocity.SqrLength();
            const float s = v2 > 1e-6f ? std::clamp(Vec2::Dot(rel, q.velocity) / v2, 0.0f, t) : 0.0f;
            if ((rel - q.velocity * s).SqrLength() >= kClear2) continue;
            if (s <= kSureAhead)
                dead = true;
            else
                p.crowd += 1.0f;
        }
        if (seen.near) p.crowd += 0.5f;
        if (dead) {
            p.survives = t - kSampleTime;
            p.reached = i - 1;
            return;
        }
    }
}

Vec2 TrailPlanner::Choose(int slot, Vec2 pos, Vec2 velocity, Vec2 facing, Vec2 goal, const Other* others,
                          int otherCount, const Motion& motion) const {
    const Fan& fan = TheFan();
    const Vec2 g = goal.Normalized();
    // Nothing costs a heading more than the whole look-ahead clear plus its lean: weighed best lean
    // first, the rest are left once none of them can do better.
    float leans[kHeadings];
    int order[kHeadings];
    for (int k = 0; k < kHeadings; ++k) {
        leans[k] = 0.6f * Vec2::Dot(fan.dir[k], g) + 0.3f * Vec2::Dot(fan.dir[k], facing);
        order[k] = k;
    }
    std::stable_sort(order, order + kHeadings, [&leans](int a, int b) { return leans[a] > leans[b]; });
    Vec2 best = facing;
    float bestScore = -1e9f;
    for (const int k : order) {
        const float lean = leans[k];
        if (10.0f * kHorizon + lean <= bestScore) break;
        const Vec2 first = fan.dir[k];
        Path p{};
        p.survives = kHorizon;
        Follow(slot, p, 0, pos, velocity, first, others, otherCount, motion);
        float score = -1e9f;
        if (p.survives < kHorizon) {
            score = 10.0f * p.survives - 0.3f * p.crowd + lean;
        } else {
            bool clear = false;
            // Straight on first; the turns only when straight on runs into something.
            for (int turn : kTurns) {
                if (clear) break;
                const Vec2 second = fan.dir[((k + turn) % kHeadings + kHeadings) % kHeadings];
                Path q = p;
                Follow(slot, q, kFirstSamples, p.at[kFirstSamples - 1], p.velocity, second, others,
                       otherCount, motion);
                // Where it gets to: better off the shore and in open ground.
                const Vec2 last = q.at[std::max(q.reached, kFirstSamples - 1)];
                const float shore = std::max(0.0f, last.Length() - kShore);
                const float crowded = static_cast<float>(Crowding(last, kHorizon));
                const float s = 10.0f * q.survives - 0.3f * q.crowd - 2.0f * shore - 0.05f * crowded + lean;
                score = std::max(score, s);
                clear = q.survives >= kHorizon;
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = first;
        }
    }
    return best;
}

}  // namespace game::app
