// First launch: the title screen says that sound is off and where to switch it on.
#include "scripts/frontend/sound_hint.h"

#include <gtest/gtest.h>

#include <optional>

#include "assets/assets.h"
#include "engine/prefs/prefs_store.h"
#include "scenes/menu_scene.h"
#include "scripts/frontend/menu.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

class SoundHintTest : public testing_support::SceneFixture {
public:
    void Open() {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterMenuScene(engine.catalog());
        ASSERT_TRUE(engine.LoadSceneNow("Menu"));
        Step(120);  // the title glide
        ASSERT_TRUE(scene().Find("Scene1")->activeInTree());
    }
    bool HintShown() { return scene().Find("SoundHint")->activeInTree(); }
    void TestBody() override {}
};

TEST(SoundHint, ShowsOnlyWhenNobodyHasChosenYet) {
    struct Case {
        std::optional<int> son, music;
        bool shown;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {0, std::nullopt, false},  // switched off on purpose, or an earlier launch
        {std::nullopt, 0, false},
        {0, 0, false},
        {1, 1, false},
    };
    for (const Case& c : cases) {
        SoundHintTest t;
        if (c.son) t.prefs.Set(game::keys::kSon, *c.son);
        if (c.music) t.prefs.Set(game::keys::kMusic, *c.music);
        t.Open();
        EXPECT_EQ(t.HintShown(), c.shown) << (c.son ? *c.son : -1) << " " << (c.music ? *c.music : -1);
        EXPECT_EQ(t.prefs.Get(game::keys::kSon), c.son.value_or(0)) << "the defaults stay off";
    }
}

TEST(SoundHint, GoesOnceSoundIsSwitchedOn) {
    SoundHintTest t;
    t.Open();
    ASSERT_TRUE(t.HintShown());
    game::Menu& menu = *t.scene().FindActive<game::Menu>();
    menu.OptionMen(1);  // the options panel
    t.Step(2);
    menu.OptionMen(3);  // sound on
    t.Step(2);
    ASSERT_EQ(t.prefs.Get(game::keys::kSon), 1);
    EXPECT_FALSE(t.HintShown());
}

}  // namespace
