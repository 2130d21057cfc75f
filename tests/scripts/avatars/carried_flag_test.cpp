// The flag over its carrier: shown only on the carrier, upright for the carrier's side of the table.
#include "scripts/avatars/carried_flag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assets/assets.h"
#include "engine/render/sprite_renderer.h"
#include "scenes/match_scene.h"
#include "scripts/avatars/avatar.h"
#include "scripts/match/keys.h"
#include "support/scene_fixture.h"

namespace {

class CarriedFlagTest : public testing_support::SceneFixture {
public:
    void TestBody() override {}
};

float Turn(float deg) {
    return std::remainder(deg, 360.0f);
}

TEST_F(CarriedFlagTest, RidesOnTheCarrierOnlyAndStandsItsPlayersWayUp) {
    game::assets::RegisterAll(engine.sprites(), engine.sounds());
    for (int i = 0; i < 4; ++i) prefs.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
    prefs.SetFloat(game::keys::kPlayerScriptMode, game::modes::kFlag);
    game::RegisterMatchScenes(engine.catalog());
    ASSERT_TRUE(engine.LoadSceneNow("Bomb"));
    Step(1);
    auto flags = scene().FindAll<game::CarriedFlag>();
    ASSERT_EQ(flags.size(), 4u);

    for (game::CarriedFlag* carrying : flags) {
        for (game::CarriedFlag* f : flags) f->carrier->drapeau = f == carrying;
        // Whichever way the avatar faces.
        carrying->carrier->object().SetRotation(37.0f);
        Step(1);
        for (game::CarriedFlag* f : flags) EXPECT_EQ(f->flag->enabled(), f == carrying);
        const int slot = carrying->carrier->slot().index;
        const bool across = slot >= 2;
        EXPECT_NEAR(Turn(carrying->object().rotation() - (across ? 180.0f : 0.0f)), 0.0f, 0.01f) << slot;
        // Above the avatar as its player sees it: higher on screen near side, lower across the table.
        const float rise = carrying->object().position().y - carrying->carrier->object().position().y;
        EXPECT_GT(across ? -rise : rise, 0.2f) << slot;
    }
    for (game::CarriedFlag* f : flags) f->carrier->drapeau = false;
    Step(1);
    for (game::CarriedFlag* f : flags) EXPECT_FALSE(f->flag->enabled());
}

}  // namespace
