#include <gtest/gtest.h>

#include <array>

#include "assets/assets.h"
#include "engine/physics/body.h"
#include "engine/ui/label.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/player1re.h"
#include "scripts/avatars/player2re.h"
#include "scripts/avatars/player3.h"
#include "scripts/avatars/player4.h"
#include "scripts/hud/gesture_tip.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "scripts/trail/test.h"
#include "support/scene_fixture.h"

namespace {

using game::Avatar;

class MatchSceneTest : public testing_support::SceneFixture {
public:
    void Load(float mode, std::array<float, 4> skins) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], skins[static_cast<size_t>(i)]);
        prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        game::RegisterMatchScenes(engine.catalog());
        const char* name = mode == 1 ? "Rumble" : mode == 2 ? "ModeTron" : "Bomb";
        ASSERT_TRUE(engine.LoadSceneNow(name));
    }
    std::array<Avatar*, 4> Avatars() {
        auto& s = scene();
        return {s.FindAll<game::Player1re>()[0], s.FindAll<game::Player2re>()[0],
                s.FindAll<game::Player3>()[0], s.FindAll<game::Player4>()[0]};
    }
    game::WinnerPlayer& Ref() { return *scene().FindActive<game::WinnerPlayer>(); }
    void TestBody() override {}
};

// The first system gesture that pauses a match on this device shows how to turn such gestures off,
// under the pause menu, until the match resumes; never again after that, and never for a pause of
// another kind.
TEST_F(MatchSceneTest, ASystemGesturePausesTheMatchAndExplainsItselfOncePerDevice) {
    Load(1, {1, 2, 0, 0});
    Step(240);
    auto& pause = *scene().FindActive<game::PauseMenu>();
    auto& tip = *scene().FindActive<game::GestureTip>();
    engine::Object& card = *scene().Find("GestureTip");
    auto interrupt = [&](bool gesture) {
        if (gesture) engine.NoteSystemGesture();
        engine.Interrupt();
        Step(2);
        EXPECT_TRUE(pause.paused());
    };
    auto resume = [&] {
        pause.PausMenu(3);
        Step(2);
        EXPECT_FALSE(pause.paused());
        EXPECT_FALSE(tip.showing());
        EXPECT_FALSE(card.activeInTree());
    };

    interrupt(false);  // the page hidden
    EXPECT_FALSE(tip.showing()) << "not every pause is a gesture's";
    resume();
    interrupt(true);
    EXPECT_TRUE(tip.showing());
    EXPECT_TRUE(card.activeInTree());
    EXPECT_EQ(prefs.Get(game::keys::kGestureTip), 1);
    Step(120);
    EXPECT_TRUE(tip.showing()) << "it stays as long as the pause";
    resume();
    interrupt(true);
    EXPECT_FALSE(tip.showing()) << "once per device";
}

TEST_F(MatchSceneTest, BannerRunsThenAvatarsArePlayableAtTheirSpawns) {
    Load(1, {1, 2, 3, 4});
    Step(1);
    auto* banner = scene().FindActive<game::MoveText>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->all);
    EXPECT_EQ(Ref().text->text(), "Manche 1");
    Step(240);
    EXPECT_FALSE(banner->all) << "the banner ends after about three seconds";
    for (Avatar* a : Avatars()) {
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(Ref().isDeath[static_cast<size_t>(a->slot().index)]);
        EXPECT_LT(a->object().position().xy().Length(), 3.0f) << "spawned inside the arena";
    }
}

TEST_F(MatchSceneTest, APushedOutAvatarFallsAndTheSurvivorScores) {
    Load(1, {1, 2, 0, 0});
    Step(240);
    auto av = Avatars();
    EXPECT_FALSE(av[2]->object().activeSelf()) << "absent slots leave the arena";
    EXPECT_TRUE(Ref().isDeath[2]);
    EXPECT_FALSE(Ref().Joysticklist[3]->activeSelf());
    // Throw slot 1 into the water.
    av[0]->object().SetPosition({7, 0, 0});
    Step(60);
    EXPECT_EQ(Ref().score(1), 1.0f);
    EXPECT_EQ(Ref().roundNumber(), 2);
    Step(2);
    EXPECT_TRUE(scene().FindActive<game::MoveText>()->all) << "the next round's banner runs";
    EXPECT_LT(av[0]->object().position().xy().Length(), 3.0f) << "back at its spawn";
}

TEST_F(MatchSceneTest, TrailModeLeavesSegmentsBehindMovingAvatars) {
    Load(2, {1, 2, 3, 4});
    auto* banner = scene().FindAll<game::MoveText>()[0];
    for (int i = 0; i < 600 && (i < 2 || banner->all); ++i) Step(1);
    ASSERT_FALSE(banner->all);
    EXPECT_EQ(scene().FindAll<game::test>().size(), 0u) << "no trail while the banner runs";
    Step(12);
    for (Avatar* a : Avatars()) EXPECT_GT(a->rb2dj2->velocity().Length(), 0.5f) << "always moving";
    Step(30);
    EXPECT_GT(scene().FindAll<game::test>().size(), 20u);
}

TEST_F(MatchSceneTest, FlagModeHasTheFlagAtHome) {
    Load(3, {1, 2, 3, 0});
    Step(2);
    ASSERT_NE(Ref().Drap, nullptr);
    EXPECT_NEAR(Ref().Drap->position().x, 1.0f, 1e-5);
    EXPECT_NEAR(Ref().Drap->position().y, 2.15f, 1e-5);
    EXPECT_TRUE(Avatars()[3]->object().activeSelf()) << "absent slots stay, invisible, in flag mode";
}

}  // namespace
