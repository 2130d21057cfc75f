#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace game::app {

// Trail-mode steering of the hard level. The straight probes of the fan take an avatar to turn on
// the spot, but its speed swings round over a few tenths of a second: a sharp turn sweeps back
// over its own trail, and that is how most computers die. So each heading is weighed by where the
// avatar will really go, against the trails as they will be when it gets there (old ones gone, its
// own fresh ones harmless for their first half second), the trail it lays on the way, and the
// trails the others are about to lay; and one turn further, so that a heading which leaves no way
// out is not taken.
class TrailPlanner {
public:
    struct Segment {
        engine::Vec2 at;
        float age;  // seconds
        int owner;  // slot 0..3
    };
    struct Other {
        engine::Vec2 at, velocity;
    };
    struct Motion {
        float accel = 0;    // forward push over mass
        float damping = 0;  // the body's linear damping, per second
    };

    // Takes this frame's segments; shared by every planning bot.
    void See(const std::vector<Segment>& segments);

    // The heading to hold now, one of the fan's; `goal` only breaks ties between safe headings.
    engine::Vec2 Choose(int slot, engine::Vec2 pos, engine::Vec2 velocity, engine::Vec2 facing,
                        engine::Vec2 goal, const Other* others, int otherCount, const Motion& motion) const;

    static constexpr int kFirstSamples = 6;    // samples of the first heading
    static constexpr int kSecondSamples = 18;  // and of the turn after it
    static constexpr int kFramesPerSample = 4;
    static constexpr float kHorizon =
        static_cast<float>((kFirstSamples + kSecondSamples) * kFramesPerSample) / 60.0f;

private:
    struct Path {
        engine::Vec2 at[kFirstSamples + kSecondSamples];
        engine::Vec2 tail[kFirstSamples + kSecondSamples];  // where its segment drops
        engine::Vec2 velocity;                              // at the last sample followed
        int reached;                                        // the last sample that is clear
        float survives;                                     // seconds
        float crowd;  // how close it passes to the others' coming trails
    };
    // Follows the path from sample `from` on (the samples before it already filled in).
    void Follow(int slot, Path& p, int from, engine::Vec2 pos, engine::Vec2 velocity, engine::Vec2 dir,
                const Other* others, int otherCount, const Motion& motion) const;
    // What lies around a point at time t: a segment that would hit it, or one close by.
    struct Seen {
        bool lethal = false, near = false;
    };
    Seen Look(int slot, engine::Vec2 at, float t) const;
    // Segments still there at time t close by `at`.
    int Crowding(engine::Vec2 at, float t) const;

    // Cells as wide as the widest look that must miss nothing; the arena and its shore inside.
    static constexpr int kCells = 15;
    static constexpr float kLo = -5.625f, kCell = 0.75f;
    static int Cell(float v);
    std::array<std::vector<Segment>, kCells * kCells> cells_;
};

}  // namespace game::app
