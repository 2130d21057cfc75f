// How to play on the mode screen: each card's "?" opens its mode's panel, without choosing the mode.
#include "scripts/frontend/rules_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/assets.h"
#include "engine/prefs/prefs_store.h"
#include "scenes/menu_scene.h"
#include "scripts/frontend/menu.h"
#include "scripts/match/match_facts.h"
#include "support/scene_fixture.h"

namespace {

using engine::Object;
using engine::PointerPhase;

class RulesPanelTest : public testing_support::SceneFixture {
public:
    void SetUp() override {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterMenuScene(engine.catalog());
        prefs.Set(game::keys::kMenu, 1);  // straight to the mode screen
        ASSERT_TRUE(engine.LoadSceneNow("Menu"));
        Step(3);
        ASSERT_TRUE(scene().Find("Scene3")->activeInTree());
    }
    Object* Child(const char* parent, const char* name) {
        for (Object* c : scene().Find(parent)->children())
            if (c->name() == name) return c;
        return nullptr;
    }
    void Tap(Object& o) {
        const engine::Vec2 p = o.position().xy();
        engine.input().QueuePointer(1, PointerPhase::Down, p);
        Step(1);
        engine.input().QueuePointer(1, PointerPhase::Up, p);
        Step(2);
    }
    std::string Open() {
        std::string open;
        for (const char* n : {"RulesPush", "RulesTrail", "RulesFlag"})
            if (scene().Find(n)->activeInTree()) open += n;
        return open;
    }
    void TestBody() override {}
};

TEST_F(RulesPanelTest, TheQuestionMarkOpensItsModeAndChoosesNothing) {
    const std::pair<const char*, const char*> cards[] = {
        {"Push", "RulesPush"}, {"Trail", "RulesTrail"}, {"Flag", "RulesFlag"}};
    for (const auto& [card, panel] : cards) {
        Object* help = Child(card, "Help");
        ASSERT_NE(help, nullptr) << card;
        Tap(*help);
        EXPECT_EQ(Open(), panel);
        EXPECT_EQ(scene().FindActive<game::Menu>()->chosenMode(), 0) << "the card under it took the press";
        // A tap anywhere on it closes it.
        Tap(*scene().Find(panel));
        EXPECT_EQ(Open(), "");
    }
}

TEST_F(RulesPanelTest, LeavingTheModeScreenClosesThePanel) {
    Tap(*Child("Flag", "Help"));
    ASSERT_EQ(Open(), "RulesFlag");
    game::Menu& menu = *scene().FindActive<game::Menu>();
    menu.changescene(2);
    Step(2);
    menu.changescene(3);
    Step(2);
    EXPECT_TRUE(scene().Find("Scene3")->activeInTree());
    EXPECT_EQ(Open(), "");
}

}  // namespace
