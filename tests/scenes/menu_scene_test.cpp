#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"
#include "scripts/frontend/match_length_choice.h"
#include "scripts/frontend/menu.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/match/cup.h"
#include "scripts/match/cup_round.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/run_game.h"
#include "support/scene_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

class MenuJourney : public testing_support::SceneFixture {
public:
    void SetUp() override {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterMenuScene(engine.catalog());
        game::RegisterMatchScenes(engine.catalog());
        ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    }
    Vec2 At(const std::string& name) {
        engine::Object* o = scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->position().xy() : Vec2{};
    }
    void Tap(Vec2 p) {
        engine.input().QueuePointer(1, PointerPhase::Down, p);
        Step(1);
        engine.input().QueuePointer(1, PointerPhase::Up, p);
        Step(1);
    }
    void Drag(Vec2 from, Vec2 to) {
        engine.input().QueuePointer(2, PointerPhase::Down, from);
        Step(1);
        for (int i = 1; i <= 10; ++i) {
            engine.input().QueuePointer(2, PointerPhase::Move,
                                        from + (to - from) * (static_cast<float>(i) / 10));
            Step(1);
        }
        engine.input().QueuePointer(2, PointerPhase::Up, to);
        Step(3);
    }
    game::Menu& Menu() { return *scene().FindActive<game::Menu>(); }
    void TestBody() override {}
};

// What the page around the game knows (no storage, a better way in) is one line each along the
// title's top; a tap on a line still starts the game.
TEST(MenuTitleNotes, OneLineForEachThingThePageKnowsAndTapsGoThrough) {
    const std::string kept = "Réglages non conservés par ce navigateur";
    const std::string home = "Plein écran : Partager, puis « Sur l’écran d’accueil »";
    struct Case {
        const char* name;
        game::FrontEndSetup setup;
        std::vector<std::string> lines;  // top first
    };
    const Case cases[] = {
        {"settings kept", {}, {}},
        {"no storage", {.settingsKept = false}, {kept}},
        {"a phone's browser", {.homeScreenHint = true}, {home}},
        {"both", {.settingsKept = false, .homeScreenHint = true}, {kept, home}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Front : testing_support::SceneFixture {
            void TestBody() override {}
        } t;
        game::assets::RegisterAll(t.engine.sprites(), t.engine.sounds());
        game::RegisterMenuScene(t.engine.catalog(), c.setup);
        ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
        t.Step(2);
        std::vector<std::string> lines;
        std::vector<engine::Object*> notes;
        for (engine::Object* o : t.scene().Find("Scene1")->children())
            if (o->name() == "Note") notes.push_back(o);
        std::sort(notes.begin(), notes.end(),
                  [](auto* a, auto* b) { return a->position().y > b->position().y; });
        for (engine::Object* n : notes) {
            EXPECT_TRUE(n->activeInTree());
            const auto* text =
                n->children().empty() ? nullptr : n->children().back()->GetComponent<engine::Label>();
            lines.push_back(text ? text->text() : "");
        }
        EXPECT_EQ(lines, c.lines);
        if (notes.empty()) continue;
        const Vec2 onLine = notes.back()->position().xy();
        t.engine.input().QueuePointer(1, PointerPhase::Down, onLine);
        t.Step(1);
        t.engine.input().QueuePointer(1, PointerPhase::Up, onLine);
        t.Step(90);
        EXPECT_EQ(t.scene().FindActive<game::Menu>()->scenenumero, 2);
    }
}

TEST_F(MenuJourney, TitleToSelectionToModeToMatch) {
    Step(2);
    EXPECT_EQ(Menu().scenenumero, 1);
    EXPECT_TRUE(scene().Find("Scene1")->activeInTree()) << "the title shows at once";
    Tap({640, 360});
    Step(90);
    EXPECT_EQ(Menu().scenenumero, 2);
    ASSERT_TRUE(scene().Find("Scene2")->activeInTree()) << "the camera has reached the board";
    EXPECT_FALSE(scene().Find("Start")->activeSelf()) << "no start before two players are ready";

    Drag(At("Token3"), At("Circle1"));
    Drag(At("Token5"), At("Circle2"));
    Step(5);
    ASSERT_TRUE(scene().Find("Start")->activeSelf());
    EXPECT_EQ(prefs.GetFloat("numskinp1"), 3.0f);
    EXPECT_EQ(prefs.GetFloat("numskinp2"), 5.0f);
    EXPECT_EQ(prefs.GetFloat("numskinp3"), 0.0f);

    Tap(At("Start"));
    Step(2);
    EXPECT_EQ(Menu().scenenumero, 3);
    Tap(At("Trail"));
    Tap(At("Play"));
    Step(1);
    EXPECT_EQ(scene().name(), "ModeTron");
    EXPECT_EQ(prefs.GetFloat(game::keys::kPlayerScriptMode), 2.0f);
}

// The points to win, picked on the mode screen: kept for the next launch only once picked, shown on
// the how-to-play panels, and played to by the match; then La Coupe, which opens on push mode.
TEST_F(MenuJourney, TheLengthAndTheCupFromTheModeScreen) {
    Step(2);
    Tap({640, 360});
    Step(90);
    Drag(At("Token3"), At("Circle1"));
    Drag(At("Token5"), At("Circle2"));
    Step(5);
    Tap(At("Start"));
    Step(2);
    ASSERT_EQ(Menu().scenenumero, 3);
    auto title = [this](const char* panel) {
        for (engine::Object* c : scene().Find(panel)->children())
            if (c->name() == "Card")
                for (engine::Object* t : c->children())
                    if (t->name() == "Title") return t->GetComponent<engine::Label>()->text();
        return std::string();
    };
    EXPECT_FALSE(prefs.values().contains(game::keys::kMatchPoints.name)) << "nothing stored before a pick";
    EXPECT_EQ(title("RulesTrail"), "Traces : 5 points pour gagner");
    EXPECT_TRUE(scene().Find("Length5")->children().back()->activeSelf()) << "the usual length is framed";

    Tap(At("Length10"));
    EXPECT_EQ(prefs.Get(game::keys::kMatchPoints), 10);
    EXPECT_EQ(title("RulesTrail"), "Traces : 10 points pour gagner");
    EXPECT_EQ(title("RulesPush"), "Bousculade : 10 points pour gagner");
    // Only a length the screen offers is a choice.
    scene().FindActive<game::MatchLengthChoice>()->Choose(7);
    Step(1);
    EXPECT_EQ(prefs.Get(game::keys::kMatchPoints), 10);
    EXPECT_EQ(scene().FindActive<game::MatchLengthChoice>()->chosen(), 10);

    Tap(At("Cup"));
    EXPECT_EQ(Menu().chosenMode(), game::Menu::kCupCard);
    EXPECT_TRUE(scene().Find("Play")->activeSelf());
    Tap(At("Play"));
    Step(1);
    EXPECT_EQ(scene().name(), "Rumble");
    EXPECT_EQ(prefs.GetFloat(game::keys::kPlayerScriptMode), 1.0f);
    game::Cup cup(engine.session());
    EXPECT_EQ(cup.stage(), 1);
    EXPECT_TRUE(cup.plays(0) && cup.plays(1) && !cup.plays(2));
    Step(1);
    EXPECT_TRUE(scene().FindActive<game::CupRound>()->inCup());
    EXPECT_EQ(scene().FindActive<game::WinnerPlayer>()->winScore(), 10.0f);

    // Back at the front end, by whatever road: the cup is over.
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    Step(1);
    EXPECT_EQ(cup.stage(), 0);
}

// A window or a browser page resized on the selection screen: every token lies where a board laid
// out at the new size puts it, one dropped off a circle glides to its new home, one on a circle stays
// on it.
TEST_F(MenuJourney, AResizeKeepsTheTokensInPlace) {
    auto homes = [this] {
        std::vector<Vec2> out;
        for (int n = 1; n <= 10; ++n) out.push_back(At("Token" + std::to_string(n)));
        return out;
    };
    auto closeTo = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; };
    engine.SetScreenSize(1280, 800);
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    Step(2);
    Tap({640, 400});
    Step(90);
    const std::vector<Vec2> wanted = homes();

    engine.SetScreenSize(1280, 720);
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    Step(2);
    Tap({640, 360});
    Step(90);
    ASSERT_EQ(Menu().scenenumero, 2);
    Drag(At("Token3"), At("Circle1"));
    // Token 7 is let go halfway: it is on its way home when the size changes.
    const Vec2 from = At("Token7");
    engine.input().QueuePointer(2, PointerPhase::Down, from);
    Step(1);
    engine.input().QueuePointer(2, PointerPhase::Move, from + Vec2{0, 300});
    Step(1);
    engine.input().QueuePointer(2, PointerPhase::Up, from + Vec2{0, 300});
    Step(1);

    engine.SetScreenSize(1280, 800);
    Step(60);
    const std::vector<Vec2> now = homes();
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("token " + std::to_string(n));
        if (n == 3)
            EXPECT_TRUE(closeTo(now[2], At("Circle1")));
        else
            EXPECT_TRUE(closeTo(now[static_cast<size_t>(n - 1)], wanted[static_cast<size_t>(n - 1)]))
                << now[static_cast<size_t>(n - 1)].x << "," << now[static_cast<size_t>(n - 1)].y << " wanted "
                << wanted[static_cast<size_t>(n - 1)].x << "," << wanted[static_cast<size_t>(n - 1)].y;
    }
    EXPECT_EQ(scene().FindActive<game::SelectionPlayer>()->numskinp1, 3.0f) << "still chosen";
}

// The menu entry of the package calls the modes what the mode cards call them.
TEST_F(MenuJourney, TheMenuEntryNamesTheModesAsTheCardsDo) {
    const std::string entry = testing_support::ReadFile(
        std::string(CC_SOURCE_DIR) + "/dist/linux/io.github.cornerclash.CornerClash.desktop");
    const size_t at = entry.find("\nComment[fr]=");
    ASSERT_NE(at, std::string::npos);
    const std::string comment = entry.substr(at + 1, entry.find('\n', at + 1) - at - 1);
    for (const char* card : {"Push", "Trail", "Flag"}) {
        engine::Object* name = nullptr;
        for (engine::Object* c : scene().Find(card)->children())
            if (c->name() == "Name") name = c;
        ASSERT_NE(name, nullptr) << card;
        const std::string& words = name->GetComponent<engine::Label>()->text();
        EXPECT_NE(comment.find(words), std::string::npos) << comment << " lacks " << words;
    }
}

TEST_F(MenuJourney, ComingBackFromAMatchOpensOnModeSelection) {
    prefs.SetInt(game::keys::kMenu, 1);
    ASSERT_TRUE(engine.LoadSceneNow("Menu"));
    Step(3);
    EXPECT_EQ(Menu().scenenumero, 3);
    EXPECT_TRUE(scene().Find("Scene3")->activeInTree());
    EXPECT_EQ(prefs.GetInt(game::keys::kMenu), 0);
}

}  // namespace
