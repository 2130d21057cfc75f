// The highlights' tape: the last seconds kept as changes, a clip that gives back every frame exactly.
#include "scripts/hud/highlight_tape.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Piece = game::HighlightTape::Piece;

Piece At(uint32_t key, float x, float y = 0) {
    Piece p;
    p.key = key;
    p.sprite.id = static_cast<uint16_t>(key % 7 + 1);
    p.x = x;
    p.y = y;
    p.w = p.h = 1;
    return p;
}

// A round's worth of frames: four bodies moving all along, a trail that grows and lies still, and
// pieces that come and go (a body hidden while out, a flag picked up).
std::vector<Piece> Scene(int f) {
    std::vector<Piece> v;
    for (uint32_t k = 1; k <= 4; ++k) {
        if (k == 3 && f % 50 < 10) continue;  // out for a while, back again
        v.push_back(At(k, static_cast<float>(f) * 0.01f * static_cast<float>(k), static_cast<float>(k)));
    }
    if (f % 90 < 45) v.push_back(At(9, 1, 2));
    for (int s = 0; s < f / 3 && s < 200; ++s)
        v.push_back(At(100 + static_cast<uint32_t>(s), static_cast<float>(s)));
    return v;
}

TEST(HighlightTape, AClipGivesBackEveryFrameOfTheLastSecondsAsItWasDrawn) {
    struct Case {
        const char* what;
        int frames;  // recorded at 60 a second
        size_t expectFrames;
    };
    const Case cases[] = {
        {"shorter than the window: all of it", 100, 100},
        {"longer: the last 3 s, both ends counted", 500, 181},
        {"much longer, the trail now still", 1200, 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::HighlightTape tape(3.0);
        std::map<int, std::vector<Piece>> drawn;
        for (int f = 0; f < c.frames; ++f) {
            drawn[f] = Scene(f);
            auto given = drawn[f];
            tape.Record(f / 60.0, given);
        }
        const auto clip = tape.Cut(2);
        EXPECT_EQ(clip.scorer, 2);
        ASSERT_EQ(clip.frames.size(), c.expectFrames);
        EXPECT_DOUBLE_EQ(clip.endTime, (c.frames - 1) / 60.0);
        std::vector<Piece> state;
        for (size_t i = 0; i < clip.frames.size(); ++i) {
            clip.Apply(i, state);
            const int f = c.frames - static_cast<int>(clip.frames.size()) + static_cast<int>(i);
            ASSERT_EQ(state, drawn[f]) << "frame " << f;
        }
        // Played again from the start, as the full-speed pass does.
        clip.Apply(0, state);
        EXPECT_EQ(state, drawn[c.frames - static_cast<int>(clip.frames.size())]);
    }
}

TEST(HighlightTape, AStillPictureCostsOnceAndAClearedTapeCutsNothing) {
    game::HighlightTape tape(3.0);
    for (int f = 0; f < 600; ++f) {
        std::vector<Piece> v;
        v.push_back(At(1, static_cast<float>(f)));  // one mover
        for (uint32_t s = 0; s < 300; ++s) v.push_back(At(10 + s, static_cast<float>(s)));
        tape.Record(f / 60.0, v);
    }
    const auto clip = tape.Cut(0);
    EXPECT_EQ(clip.start.size(), 301u);
    EXPECT_EQ(clip.changes.size(), clip.frames.size()) << "only the mover changes, once a frame";
    tape.Clear();
    EXPECT_EQ(tape.frames(), 0u);
    const auto none = tape.Cut(1);
    EXPECT_TRUE(none.frames.empty());
    EXPECT_TRUE(none.start.empty());
}

}  // namespace
