// The --state dump of a match shows what the players see, slot by slot.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "app/game_state.h"
#include "app/state_writer.h"
#include "assets/assets.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/slot_avatars.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

using nlohmann::json;

class MatchStateTest : public testing_support::SceneFixture {
public:
    void Load(float mode, std::array<float, 4> skins) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i) prefs.Set(game::keys::kNumSkin[i], skins[static_cast<size_t>(i)]);
        prefs.Set(game::keys::kPlayerScriptMode, mode);
        game::RegisterMatchScenes(engine.catalog());
        ASSERT_TRUE(engine.LoadSceneNow(mode == 1 ? "Rumble" : "ModeTron"));
    }
    game::Avatar& Slot(int index) { return *game::Avatar::FindActiveSlot(scene(), index); }
    json Match() { return game::app::BuildState(engine, game::app::GameStateWriters())["match"]; }
    void TestBody() override {}
};

TEST_F(MatchStateTest, BannerScoresAndPauseAsThePlayersSeeThem) {
    Load(1, {1, 2, 0, 0});
    Step(1);
    json m = Match();
    EXPECT_EQ(m["banner"]["text"], "Manche 1");
    EXPECT_EQ(m["banner"]["phase"], "round");
    Step(240);
    m = Match();
    EXPECT_EQ(m["banner"]["phase"], "done");
    EXPECT_FALSE(m["slots"][2].contains("position")) << "an absent slot's avatar is switched off";

    // Slot 1 falls into the water: slot 2 scores, and only its label says so.
    Slot(0).object().SetPosition({7, 0, 0});
    Step(60);
    m = Match();
    EXPECT_EQ(m["slots"][0]["scoreLabel"], "0");
    EXPECT_EQ(m["slots"][1]["scoreLabel"], "1");
    EXPECT_EQ(m["round"], 2);

    scene().FindActive<game::PauseMenu>()->PressPauseButton();
    Step(1);
    m = Match();
    EXPECT_TRUE(m["pause"]["paused"].get<bool>());
    EXPECT_TRUE(m["pause"]["menuShown"].get<bool>());
    EXPECT_FALSE(m["matchEnd"]["menuShown"].get<bool>());
}

TEST_F(MatchStateTest, ADashGoesFromDashingToCoolingToReady) {
    Load(1, {1, 2, 3, 4});
    Step(241);
    game::Joystick& stick = *Slot(1).JoystickP1;
    stick.dashdir = {1, 0};
    stick.dash = true;
    Step(1);
    json s = Match()["slots"][1];
    EXPECT_EQ(s["dash"]["phase"], "dashing");
    EXPECT_EQ(Match()["slots"][0]["dash"]["phase"], "ready") << "another slot's dash is its own";
    EXPECT_GT(s["velocity"][0].get<float>(), 0.0f) << "thrown along the flick";

    Step(10);
    s = Match()["slots"][1];
    EXPECT_EQ(s["dash"]["phase"], "cooling");
    EXPECT_GT(s["dash"]["cooldownLeft"].get<float>(), 0.0f);
    EXPECT_EQ(s["dashIndicator"]["shows"], "cooling");

    Step(120);
    s = Match()["slots"][1];
    EXPECT_EQ(s["dash"]["phase"], "ready");
    EXPECT_EQ(s["dashIndicator"]["shows"], "ready");
}

TEST_F(MatchStateTest, EverySegmentIsListedWithItsOwnerAndAge) {
    Load(2, {1, 2, 3, 4});
    Step(300);
    const json m = Match();
    ASSERT_FALSE(m["segments"].empty());
    std::array<int, 4> owned{};
    for (const json& seg : m["segments"]) {
        const int index = game::SlotIndexOfNumber(seg["owner"].get<float>());
        ASSERT_TRUE(game::IsSlotIndex(index)) << seg.dump();
        ++owned[static_cast<size_t>(index)];
        EXPECT_GE(seg["age"].get<float>(), 0.0f);
        EXPECT_LE(seg["age"].get<float>(), 2.5f);
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m["slots"][i]["trailSegments"], owned[i]) << i;
}

}  // namespace
