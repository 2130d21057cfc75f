// Highlights on the match-end panel: every point kept, the reel only on « Revoir », each point slowed
// then as played, a tap on to the next one, and the match itself left as it was.
#include "scripts/hud/highlights.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "assets/assets.h"
#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/player1re.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/hud/move_text.h"
#include "scripts/match/cup.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

class HighlightsTest : public testing_support::SceneFixture {
public:
    void Load(const char* name, float mode) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i)
            prefs.SetFloat(game::keys::kNumSkin[i], i < 2 ? static_cast<float>(i + 1) : 0);
        prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        game::RegisterMatchScenes(engine.catalog());
        ASSERT_TRUE(engine.LoadSceneNow(name));
        Step(1);
    }
    game::WinnerPlayer& Ref() { return *scene().FindActive<game::WinnerPlayer>(); }
    game::Highlights& Hl() { return *scene().FindActive<game::Highlights>(); }
    bool Shown(const char* name) { return scene().Find(name)->activeInTree(); }
    // Slot 1 into the water once each round is under way, until slot 2 has won.
    void LoseEveryRound() {
        auto* banner = scene().FindActive<game::MoveText>();
        for (int i = 0; i < 40 && !Ref().winner; ++i) {
            for (int f = 0; f < 600 && banner->all; ++f) Step(1);
            Step(90);  // some play before the fall, so that a point has seconds to show
            scene().FindAll<game::Player1re>()[0]->object().SetPosition({7, 0, 0});
            Step(60);
        }
    }
    void Tap(engine::Vec2 at) {
        engine.input().QueuePointer(7, engine::PointerPhase::Down, at);
        Step(1);
        engine.input().QueuePointer(7, engine::PointerPhase::Up, at);
        Step(1);
    }
    void TapButton(const char* name) {
        Tap(engine::UiSystem::WorldToScreenPoint(nullptr, scene().Find(name)->position(), 1280, 720));
    }
    void TestBody() override {}
};

TEST_F(HighlightsTest, EveryPointIsKeptUpToItsMomentAndNothingPlaysUnasked) {
    Load("Rumble", game::modes::kPush);
    LoseEveryRound();
    ASSERT_TRUE(Ref().winner);
    const game::Highlights& h = Hl();
    ASSERT_EQ(h.pointCount(), 5u);
    const uint32_t winnerKey =
        static_cast<uint32_t>(game::Avatar::FindActiveSlot(scene(), 1)->object().creationIndex());
    for (const auto& clip : h.clips()) {
        EXPECT_EQ(clip.scorer, 1);
        ASSERT_FALSE(clip.frames.empty());
        EXPECT_NEAR(clip.endTime - clip.frames.front().time, game::Highlights::kSeconds, 1.5 / 60);
        // The clip ends on the point: the winner on the arena, the loser gone from it.
        std::vector<game::HighlightTape::Piece> state;
        for (size_t i = 0; i < clip.frames.size(); ++i) clip.Apply(i, state);
        EXPECT_TRUE(
            std::any_of(state.begin(), state.end(), [&](const auto& p) { return p.key == winnerKey; }));
    }
    // The panel waits as it always has.
    Step(900);
    EXPECT_FALSE(h.playing());
    EXPECT_FALSE(Shown("Highlights"));
    EXPECT_TRUE(Shown("Watch"));
    EXPECT_TRUE(Shown("PlayAgain"));
}

TEST_F(HighlightsTest, EachPointPlaysSlowedThenAsPlayedAndATapGoesOnToTheNext) {
    Load("Rumble", game::modes::kPush);
    LoseEveryRound();
    ASSERT_TRUE(Ref().winner);
    game::Highlights& h = Hl();
    TapButton("Watch");
    ASSERT_TRUE(h.playing());
    EXPECT_TRUE(Shown("Highlights"));
    EXPECT_EQ(h.currentPoint(), 0u);
    const auto* caption = scene().Find("PointCaption")->GetComponent<engine::Label>();
    EXPECT_EQ(caption->text(), "J2 marque  ·  point 1 / 5");
    EXPECT_EQ(caption->color, h.colours[1]);

    // Three seconds at half speed take six, the last one again at full speed one, and a moment held.
    int slow = 1, fast = 0;
    for (; h.slowPass() && slow < 1000; ++slow) Step(1);
    for (; h.currentPoint() == 0 && fast < 1000; ++fast) Step(1);
    EXPECT_NEAR(slow, 360, 3);
    EXPECT_NEAR(fast, 60 + 30, 3);
    EXPECT_EQ(h.currentPoint(), 1u);
    EXPECT_TRUE(h.slowPass());

    // A tap anywhere on the arena skips; the reel's buttons do what they say.
    Tap({640, 360});
    EXPECT_EQ(h.currentPoint(), 2u);
    TapButton("ReelSkip");
    EXPECT_EQ(h.currentPoint(), 3u);
    TapButton("ReelClose");
    EXPECT_FALSE(h.playing());
    EXPECT_FALSE(Shown("Highlights"));
    EXPECT_TRUE(Shown("MatchEnd")) << "back on the panel";

    // Skipped past the last point, the reel closes by itself.
    TapButton("Watch");
    for (int i = 0; i < 5; ++i) Tap({640, 360});
    EXPECT_FALSE(h.playing());
    EXPECT_TRUE(Shown("MatchEnd"));
}

TEST_F(HighlightsTest, WatchingLeavesTheMatchAsItWasAndThePanelsButtonsWorkFromTheReel) {
    Load("Rumble", game::modes::kPush);
    LoseEveryRound();
    ASSERT_TRUE(Ref().winner);
    const int cpub = prefs.Get(game::keys::kCpub);
    const std::array<float, 4> scores{Ref().score(0), Ref().score(1), Ref().score(2), Ref().score(3)};
    const int round = Ref().roundNumber();
    TapButton("Watch");
    Step(60 * 40);  // every point through: 7.5 s each
    EXPECT_FALSE(Hl().playing());
    EXPECT_EQ(prefs.Get(game::keys::kCpub), cpub);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Ref().score(i), scores[static_cast<size_t>(i)]);
    EXPECT_EQ(Ref().roundNumber(), round);
    EXPECT_TRUE(Ref().winner);
    EXPECT_TRUE(Shown("Winner2"));
    EXPECT_FALSE(Shown("Winner1"));

    // Play again from the reel: a new match, with nothing of the last one to show.
    TapButton("Watch");
    ASSERT_TRUE(Hl().playing());
    TapButton("ReelPlayAgain");
    Step(1);
    EXPECT_FALSE(Ref().winner);
    EXPECT_EQ(Ref().score(1), 0);
    EXPECT_EQ(Ref().roundNumber(), 1);
    EXPECT_FALSE(Hl().playing());
    EXPECT_FALSE(Shown("Highlights"));
    EXPECT_EQ(Hl().pointCount(), 0u);
}

// In La Coupe the reel offers the panel's « Suite », and it goes on to the next match as the panel's does.
TEST_F(HighlightsTest, InACupTheReelGoesOnToTheNextMatch) {
    game::Cup cup{engine.session()};
    cup.Start({1, 2, 0, 0});
    prefs.Set(game::keys::kMatchPoints, 3);
    Load("Rumble", game::modes::kPush);
    LoseEveryRound();
    ASSERT_TRUE(Ref().winner);
    TapButton("Watch");
    ASSERT_TRUE(Hl().playing());
    EXPECT_TRUE(Shown("ReelNext"));
    EXPECT_FALSE(Shown("ReelPlayAgain"));
    TapButton("ReelNext");
    Step(1);
    EXPECT_EQ(scene().name(), "ModeTron");
    EXPECT_EQ(cup.stage(), 2);
}

TEST_F(HighlightsTest, InFlagModeEachWholePointReachedIsAPoint) {
    Load("Bomb", game::modes::kFlag);
    struct Case {
        const char* what;
        int carrier;  // slot index holding the flag, -1 for a restart
        int frames;   // 0.6 points a second: 100 frames a point
        size_t points;
    };
    const Case cases[] = {
        {"part of a point is none", 0, 90, 0},        {"the first whole one", 0, 20, 1},
        {"on towards the next, none more", 0, 60, 1}, {"the other slot's first", 1, 110, 2},
        {"a restart forgets them", -1, 2, 0},         {"and counts again", 1, 110, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.carrier < 0) {
            Ref().restartmenu(2);
            Step(c.frames);
        }
        for (int f = 0; f < c.frames && c.carrier >= 0; ++f) {
            for (int k = 0; k < 2; ++k) game::Avatar::FindActiveSlot(scene(), k)->drapeau = k == c.carrier;
            Step(1);
        }
        EXPECT_EQ(Hl().pointCount(), c.points);
        if (c.points > 0) {
            EXPECT_EQ(Hl().clips().back().scorer, c.carrier);
        }
    }
}

}  // namespace
