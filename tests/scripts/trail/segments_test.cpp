#include <vector>

#include "scripts/avatars/match_fixture.h"

namespace {

using engine::Vec2;
using testing_support::kDt;
using testing_support::MatchFixture;
using testing_support::MatchOptions;

MatchOptions TrailMatch() {
    MatchOptions o;
    o.mode = 2;
    o.trail = true;
    o.damping = 1000;  // the avatars stay about where they are put
    return o;
}

struct Trail : MatchFixture {
    explicit Trail(const MatchOptions& o = TrailMatch()) { Build(o); }
    // Live segments of one slot.
    int Of(int slot) const {
        int n = 0;
        for (const game::test* t : engine.scene()->FindAll<game::test>())
            if (t->player == static_cast<float>(slot)) ++n;
        return n;
    }
    void OnlyEmitter(int slot) {
        for (int s = 1; s <= 4; ++s)
            if (s != slot) emitter[static_cast<size_t>(s - 1)]->player = 0;
    }
    // Frames (1-based) in which a segment of `slot` appeared, over `frames` frames.
    std::vector<int> CreationFrames(int slot, int frames, float dt) {
        std::vector<int> at;
        int before = Of(slot);
        for (int f = 1; f <= frames; ++f) {
            Step(1, dt);
            const int now = Of(slot);
            if (now > before) at.push_back(f);
            before = now;
        }
        return at;
    }
};

TEST(TrailSegments, EmitterDropsOneSegmentEachTimeItsTimerHasReachedTheInterval) {
    struct Case {
        float dt;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1.0f / 60, {4, 8, 12, 16, 20}},  // three frames count to 0.05, the fourth drops
        {1.0f / 61, {5, 10, 15, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        Trail w;
        w.OnlyEmitter(1);
        EXPECT_EQ(w.CreationFrames(1, 20, c.dt), c.frames);
        for (const game::test* t : w.scene().FindAll<game::test>()) {
            EXPECT_NEAR(t->object().position().x, -3, 0.01) << "dropped at the emitter, at the avatar's tail";
            EXPECT_NEAR(t->object().position().y, -4, 0.01);
        }
    }
}

TEST(TrailSegments, EmitterOfNoSlotNeverDrops) {
    for (int player : {0, 5, -1}) {
        SCOPED_TRACE(player);
        Trail w;
        w.OnlyEmitter(1);
        w.emitter[0]->player = player;
        w.Step(30);
        EXPECT_EQ(w.Segments(), 0);
    }
}

TEST(TrailSegments, NoneWhileTheBannerRunsOrPausedAndOneAtOnceAfter) {
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "paused" : "banner");
        Trail w;
        w.OnlyEmitter(1);
        w.Step(4);
        ASSERT_EQ(w.Of(1), 1);
        if (pause)
            w.PauseAll(true);
        else
            w.banner->all = true;
        w.Step(20);
        EXPECT_EQ(w.Of(1), 1);
        w.PauseAll(false);
        w.banner->all = false;
        EXPECT_EQ(w.CreationFrames(1, 9, kDt), (std::vector<int>{1, 5, 9})) << "the timer kept counting";
    }
}

// dt = 1/8 s: a segment dropped in frame N is k/8 s old in the physics of frame N + k.
TEST(TrailSegments, OwnSegmentIsHarmlessUpToHalfASecondOthersAreNot) {
    struct Case {
        int victim;
        int enterAt;  // k
        bool hit;
    };
    const Case cases[] = {
        {1, 4, false},  // exactly 0.5 s
        {1, 5, true},   // 0.625 s
        {2, 1, true},  {2, 4, true}, {3, 12, true},
    };
    constexpr float dt = 0.125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.victim << " enters at age " << c.enterAt * dt);
        Trail w;
        w.OnlyEmitter(1);
        w.Step(2, dt);  // the first segment of slot 1 drops in frame 2
        ASSERT_EQ(w.Of(1), 1);
        w.emitter[0]->player = 0;
        w.Step(c.enterAt - 1, dt);
        w.Place(c.victim, {-3, -4});
        w.Step(1, dt);
        EXPECT_EQ(w.A(c.victim).traildeath, c.hit);
    }
}

TEST(TrailSegments, OwnSegmentTurningLethalUnderTheAvatarWaitsForAFreshEntry) {
    constexpr float dt = 0.125f;
    Trail w;
    w.OnlyEmitter(1);
    w.Step(2, dt);
    w.emitter[0]->player = 0;
    w.Step(2, dt);
    w.Place(1, {-3, -4});  // entered at 0.375 s
    w.Step(5, dt);
    EXPECT_FALSE(w.A(1).traildeath) << "still inside at 0.875 s: no new entry";
    w.Place(1, {0, 0});
    w.Step(1, dt);
    w.Place(1, {-3, -4});
    w.Step(1, dt);
    EXPECT_TRUE(w.A(1).traildeath);
}

// The segment must know the avatars in its first physics step, before it ever updates.
TEST(TrailSegments, AnotherPlayersSegmentHitsInTheFrameItAppears) {
    Trail w;
    w.OnlyEmitter(2);
    w.Step(1);
    w.emitter[1]->object().SetPosition({-3, -3, 0});  // right on slot 1
    w.Step(2);
    EXPECT_EQ(w.Of(2), 0);
    w.Step(1);
    EXPECT_EQ(w.Of(2), 1);
    EXPECT_TRUE(w.A(1).traildeath);
    w.Step(1);
    EXPECT_TRUE(w.Dead(1));
}

TEST(TrailSegments, DeadPlayersSegmentsVanishWithinAFrameAndTheOthersStay) {
    struct Case {
        const char* name;
        int absent;  // 0: everyone plays
        int dies;
    };
    for (const Case& c : {Case{"all playing", 0, 2}, Case{"slot 2 empty, slot 3 dies", 2, 3}}) {
        SCOPED_TRACE(c.name);
        MatchOptions o = TrailMatch();
        if (c.absent) {
            o.skins[static_cast<size_t>(c.absent - 1)] = 0;
            o.avatarActive[static_cast<size_t>(c.absent - 1)] = false;
        }
        Trail w(o);
        w.Step(40);
        ASSERT_GT(w.Of(c.dies), 5);
        const int survivor = c.dies == 2 ? 1 : 4;
        const int kept = w.Of(survivor);
        w.A(c.dies).traildeath = true;
        w.Step(2);  // the avatar dies in its frame step; its segments see it in the same frame or the next
        EXPECT_EQ(w.Of(c.dies), 0);
        EXPECT_GE(w.Of(survivor), kept);
    }
}

// Without this a dead player's hidden body, still moving, kept dropping invisible segments.
TEST(TrailSegments, NoSegmentsWhileTheEmittersSlotIsDead) {
    Trail w;
    w.OnlyEmitter(3);
    w.A(3).traildeath = true;
    w.Step(1);
    ASSERT_TRUE(w.Dead(3));
    for (int f = 0; f < 60; ++f) {
        w.Step(1);
        EXPECT_EQ(w.Of(3), 0);
    }
    w.banner->all = true;  // the next round
    w.Step(1);
    w.banner->all = false;
    EXPECT_EQ(w.CreationFrames(3, 1, kDt), std::vector<int>{1}) << "back in play, back to dropping";
}

// dt = 1/8 s: 20 updates bring a segment to 2.5 s; the 21st removes it.
TEST(TrailSegments, SegmentLivesTwoAndAHalfSecondsOfUnpausedTime) {
    constexpr float dt = 0.125f;
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "with a pause" : "straight");
        Trail w;
        w.OnlyEmitter(1);
        w.Step(2, dt);
        w.emitter[0]->player = 0;
        if (paused) {
            w.Step(5, dt);
            w.PauseAll(true);
            w.Step(40, dt);
            w.PauseAll(false);
            w.Step(15, dt);
        } else {
            w.Step(10, dt);
            w.banner->all = true;  // aging goes on while the banner runs
            w.Step(10, dt);
        }
        EXPECT_EQ(w.Of(1), 1);
        w.Step(1, dt);
        EXPECT_EQ(w.Of(1), 0);
    }
}

}  // namespace
