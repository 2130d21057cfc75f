// The rule card of a mode's first match: once per mode, one card per side that plays, turned to
// face its side, gone a little after the banner and out of the pause menu's way.
#include "scripts/hud/rule_card.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "assets/assets.h"
#include "engine/prefs/prefs_store.h"
#include "scenes/match_scene.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

class RuleCardTest : public testing_support::SceneFixture {
public:
    RuleCardTest() {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterMatchScenes(engine.catalog());
    }
    void Load(const char* scene, float mode, std::array<float, 4> skins) {
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], skins[static_cast<size_t>(i)]);
        prefs.Set(game::keys::kPlayerScriptMode, mode);
        ASSERT_TRUE(engine.LoadSceneNow(scene));
        Step(1);
    }
    bool Shown(const char* card) { return this->scene().Find(card)->activeInTree(); }
    void TestBody() override {}
};

TEST(RuleCard, OneCardForEachSideThatPlaysTurnedToFaceIt) {
    struct Case {
        std::array<float, 4> skins;
        bool near, far;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, true, true},  {{1, 0, 0, 0}, true, false}, {{0, 2, 0, 0}, true, false},
        {{0, 0, 3, 0}, false, true}, {{0, 0, 0, 4}, false, true},
    };
    for (const Case& c : cases) {
        RuleCardTest t;
        t.Load("Rumble", 1, c.skins);
        EXPECT_EQ(t.Shown("RuleCardNear"), c.near);
        EXPECT_EQ(t.Shown("RuleCardFar"), c.far);
        EXPECT_NEAR(std::remainder(t.scene().Find("RuleCardFar")->rotation() - 180.0f, 360.0f), 0.0f, 0.01f);
        EXPECT_NEAR(t.scene().Find("RuleCardNear")->rotation(), 0.0f, 0.01f);
    }
}

TEST_F(RuleCardTest, ShowsOncePerModeAndGoesAfterTheBanner) {
    Load("Rumble", 1, {1, 2, 0, 0});
    auto* banner = scene().FindActive<game::MoveText>();
    ASSERT_TRUE(Shown("RuleCardNear"));
    EXPECT_EQ(prefs.Get(game::keys::kRulesSeen[0]), 1);
    int frames = 0;
    while (banner->all && frames < 600) {
        Step(1);
        ++frames;
    }
    EXPECT_TRUE(Shown("RuleCardNear")) << "it stays a moment after the banner";
    Step(static_cast<int>(60 * scene().FindActive<game::RuleCard>()->linger) + 2);
    EXPECT_FALSE(Shown("RuleCardNear"));

    // The next push match, on any visit, opens without it; another mode still has its own.
    Load("Rumble", 1, {1, 2, 0, 0});
    EXPECT_FALSE(Shown("RuleCardNear"));
    Load("Bomb", 3, {1, 2, 0, 0});
    EXPECT_TRUE(Shown("RuleCardNear"));
    EXPECT_EQ(prefs.Get(game::keys::kRulesSeen[2]), 1);
    EXPECT_EQ(prefs.Get(game::keys::kRulesSeen[1]), 0);
}

TEST_F(RuleCardTest, MakesWayForThePauseMenu) {
    Load("ModeTron", 2, {1, 2, 3, 4});
    ASSERT_TRUE(Shown("RuleCardFar"));
    scene().FindActive<game::PauseMenu>()->PressPauseButton();
    Step(2);
    ASSERT_TRUE(Shown("PausePanel"));
    EXPECT_FALSE(Shown("RuleCardNear"));
    EXPECT_FALSE(Shown("RuleCardFar"));
    scene().FindActive<game::PauseMenu>()->PausMenu(3);  // resume
    Step(2);
    EXPECT_TRUE(Shown("RuleCardFar")) << "the banner still runs";
}

}  // namespace
