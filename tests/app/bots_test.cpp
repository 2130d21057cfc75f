/*
 * Plays a loaded match scene with four bots and checks that one avatar's joystick is being held
 * and pushed. Load fills the preferences and picks the scene, then Play alternates a bot turn with
 * one engine step.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/bots.h"
#include "assets/assets.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/player1re.h"
#include "scripts/hud/move_text.h"
#include "scripts/joystick/joystick.h"
#include "scripts/match/keys.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

class BotsTest : public testing_support::SceneFixture {
public:
    // Assets, skins and mode are in place before the scene loads. Mode 1 gives Rumble, 2 gives
    // ModeTron and anything else gives Bomb.
    void Load(float mode) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        prefs.SetFloat(game::keys::kPlayerScriptMode, mode);
        game::RegisterMatchScenes(engine);
        ASSERT_TRUE(engine.LoadSceneNow(mode == 1 ? "Rumble" : mode == 2 ? "ModeTron" : "Bomb"));
    }
    void Play(game::app::Bots& bots, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The bots act first, so the step that follows can see their input.
            bots.BeforeFrame(engine);
            Step(1);
        }
    }
    void TestBody() override {}
};

TEST_F(BotsTest, SteerThroughTheirJoysticksInTrailMode) {
    Load(2);
    game::app::Bots bots({1, 2, 3, 4}, 7);
    Play(bots, 260);
    auto* a = scene().FindActive<game::Player1re>();
    EXPECT_TRUE(a->JoystickP1->ok) << "the bot holds its stick";
    EXPECT_GT(a->JoystickP1->input.Length(), 0.5f);
}

}  // namespace
