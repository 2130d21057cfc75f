// What the screens lay out at 16:9, 4:3 and 20:9: nothing a player reads or presses lies under
// something else. The overlay canvases put world units on screen pixels, so the rectangles compared
// here are what the screen shows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scenes.h"
#include "scripts/frontend/menu.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/rule_card.h"
#include "scripts/match/match_facts.h"
#include "scripts/match/winner_player.h"
#include "support/scene_fixture.h"

namespace {

using engine::Rect;

struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{1280, 720}, {1024, 768}, {2400, 1080}};

std::string Name(Screen s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}
// Position first, then width x height, for the failure messages.
std::string Str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + ")";
}

// A fixture used as a plain object: the tests create one per screen size or case, so that no
// engine or scene carries over from one to the next. GoogleTest does not run SetUp on such an
// object, so Open does the preparation. The empty TestBody is there because the base leaves it
// abstract.
class ScreenLayout : public testing_support::SceneFixture {
public:
    // Call it once, before loading a scene, so that the scene is laid out at this size from its
    // first frame. It also records the screen's rectangle for the Inside checks.
    void Open(Screen s) {
        game::assets::RegisterAll(engine.sprites(), engine.sounds());
        game::RegisterScenes(engine.catalog());
        engine.SetScreenSize(s.w, s.h);
        screen = {0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
    }
    // Returns a reference, so a missing name is recorded as a failure and the first root stands in
    // for it. A scene must already be loaded.
    engine::Object& Get(const std::string& name) {
        engine::Object* o = scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : *scene().roots().front();
    }
    // The object must have a RectTransform; the result is dereferenced unchecked.
    Rect At(const std::string& name) {
        return Get(name).GetComponent<engine::RectTransform>()->WorldBounds();
    }
    // Shared edges count as inside: a rectangle reaching exactly x = 1280 still fits a screen 1280
    // wide.
    bool Inside(const Rect& in, const Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
    }
    void ExpectApart(const std::string& a, const std::string& b) {
        EXPECT_FALSE(At(a).Overlaps(At(b))) << a << " " << Str(At(a)) << " and " << b << " " << Str(At(b));
    }
    game::Menu& Menu() { return *scene().FindActive<game::Menu>(); }
    void TestBody() override {}
    Rect screen;
};

TEST(ScreenLayoutTest, TheSelectionScreenKeepsTheJoinHintTitlePlateCirclesAndSeatsApart) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(Name(s));
        ScreenLayout t;
        t.Open(s);
        ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
        t.Step(2);
        // Switches screens directly instead of tapping, so the test needs no pointer position for
        // each size. The 150 steps then give the camera two and a half seconds to arrive.
        t.Menu().changescene(2);
        t.Step(150);
        ASSERT_TRUE(t.Get("Scene2").activeInTree());
        // The board's own title is the second one made; the front end's first is the game's name.
        engine::Object* title = nullptr;
        // No break on purpose: the last match wins, which is the later of the titles.
        for (engine::Object* c : t.Get("Scene2").children())
            if (c->name() == "Title") title = c;
        ASSERT_NE(title, nullptr);
        // Lookups go by name, so the board's title needs one of its own before At and ExpectApart
        // can reach it.
        title->SetName("BoardTitle");

        // The list ends up with ten names: the title, the plate, and a circle and a seat for each
        // of four players. The hint is checked against all of them, while the plate is checked
        // against the seats and the title.
        std::vector<std::string> apart = {"BoardTitle", "listPerso"};
        for (int k = 1; k <= 4; ++k) {
            apart.push_back("Circle" + std::to_string(k));
            apart.push_back("Seat" + std::to_string(k));
            EXPECT_TRUE(t.Inside(t.At("Seat" + std::to_string(k)), t.screen)) << "seat " << k;
            EXPECT_TRUE(t.Inside(t.At("Circle" + std::to_string(k)), t.screen)) << "circle " << k;
            t.ExpectApart("Seat" + std::to_string(k), "listPerso");
        }
        for (const std::string& other : apart) t.ExpectApart("JoinHint", other);
        t.ExpectApart("BoardTitle", "listPerso");
    }
}

TEST(ScreenLayoutTest, TheRestingAvatarsShowOnlyWithTheTitle) {
    ScreenLayout t;
    t.Open({2400, 1080});
    ASSERT_TRUE(t.engine.LoadSceneNow("Menu"));
    t.Step(2);
    // Counts the avatars really shown; activeInTree also takes in hidden parents, so hiding a
    // whole group counts too.
    auto shown = [&t] {
        int n = 0;
        for (int k = 1; k <= 4; ++k) n += t.Get("Resting" + std::to_string(k)).activeInTree() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 4) << "on the title's arena";
    t.Menu().changescene(2);
    // A single step, with the camera still on its way: the avatars must vanish at the start of the
    // glide, not at its end.
    t.Step(1);
    EXPECT_EQ(shown(), 0) << "gone as the camera glides to the board, where they would pass for tokens";
    t.Step(150);
    EXPECT_EQ(shown(), 0);
    t.Menu().changescene(3);
    t.Step(2);
    EXPECT_EQ(shown(), 0) << "nor between the mode cards";
    t.Menu().changescene(1);
    t.Step(1);
    EXPECT_EQ(shown(), 4) << "back with the title";
}

TEST(ScreenLayoutTest, TheMatchEndPanelHoldsItsWordsAndTheCrownsKeepClearOfIt) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(Name(s));
        ScreenLayout t;
        t.Open(s);
        // Four skins fill all four slots, so that every result column belongs to a player.
        for (int i = 0; i < 4; ++i) t.prefs.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        t.prefs.SetFloat(game::keys::kPlayerScriptMode, game::modes::kPush);
        ASSERT_TRUE(t.engine.LoadSceneNow("Rumble"));
        t.Step(2);
        // Every corner crowned, as a four-way tie would show them.
        t.Get("MatchEnd").SetActive(true);
        for (int k = 1; k <= 4; ++k) t.Get("Winner" + std::to_string(k)).SetActive(true);
        // One step with the panel and crowns switched on before anything is measured.
        t.Step(1);
        // Searches direct children, since names such as Panel and Caption occur in more than one
        // place and a scene-wide search could find another one. A miss is recorded and the parent
        // is returned to keep the reference valid.
        auto child = [&t](engine::Object& parent, const char* name) -> engine::Object& {
            for (engine::Object* c : parent.children())
                if (c->name() == name) return *c;
            ADD_FAILURE() << name;
            return parent;
        };
        engine::Object& end = t.Get("MatchEnd");
        const Rect panel = child(end, "Panel").GetComponent<engine::RectTransform>()->WorldBounds();
        auto bounds = [](engine::Object& o) {
            return o.GetComponent<engine::RectTransform>()->WorldBounds();
        };
        for (const char* button : {"PlayAgain", "ToMenu"}) {
            engine::Object& b = child(end, button);
            // The caption is measured rather than the button, because the words may be wider than
            // the round picture.
            EXPECT_TRUE(t.Inside(bounds(child(b, "Caption")), panel)) << button;
            // Each column's lines stay above the buttons.
            for (int k = 1; k <= 4; ++k)
                for (const char* line : {"Name", "Score", "Wins", "Who"})
                    EXPECT_FALSE(bounds(child(t.Get("Result" + std::to_string(k)), line)).Overlaps(bounds(b)))
                        << line << " " << k << " over " << button;
        }
        EXPECT_TRUE(t.Inside(bounds(child(end, "WinnerText")), panel));
        for (int k = 1; k <= 4; ++k) {
            const std::string crown = "Winner" + std::to_string(k);
            EXPECT_TRUE(t.Inside(t.At(crown), t.screen)) << crown << " " << Str(t.At(crown));
            for (const char* part : {"Panel", "PlayAgain", "ToMenu", "WinnerText"}) {
                // The panel's own picture is the one under MatchEnd.
                engine::Object* o = nullptr;
                // Looks under MatchEnd alone; a lookup by name over the scene could return another
                // Panel.
                for (engine::Object* c : t.Get("MatchEnd").children())
                    if (c->name() == part) o = c;
                ASSERT_NE(o, nullptr) << part;
                const Rect r = o->GetComponent<engine::RectTransform>()->WorldBounds();
                EXPECT_FALSE(t.At(crown).Overlaps(r))
                    << crown << " " << Str(t.At(crown)) << " " << part << " " << Str(r);
            }
        }
    }
}

// Every round button of the options, quit and pause panels says what it does, inside its panel and
// apart from its neighbours' words.
TEST(ScreenLayoutTest, TheMenusCaptionsLieInsideTheirPanels) {
    // A panel to open, the scene it belongs to, and the buttons whose captions are checked.
    struct Case {
        const char* scene;
        const char* panel;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {{"Menu", "OptionMenu", {"Music", "Sound", "Close"}},
                          {"Menu", "QuitGameMenu", {"Stay", "Quit"}},
                          {"Rumble", "PausePanel", {"Music", "Sound", "Resume", "Restart", "Leave"}}};
    for (Screen s : kScreens)
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(s) + " " + c.panel);
            ScreenLayout t;
            t.Open(s);
            ASSERT_TRUE(t.engine.LoadSceneNow(c.scene));
            t.Step(2);
            engine::Object& root = t.Get(c.panel);
            root.SetActive(true);
            // An object shows only if its parents are active as well, so the parent is switched on
            // along with the panel.
            if (root.parent()) root.parent()->SetActive(true);
            t.Step(1);
            // Returns null on a miss, so each caller can assert with the button's name before
            // going on.
            auto child = [](engine::Object& parent, const char* name) -> engine::Object* {
                for (engine::Object* o : parent.children())
                    if (o->name() == name) return o;
                return nullptr;
            };
            auto bounds = [](engine::Object& o) {
                return o.GetComponent<engine::RectTransform>()->WorldBounds();
            };
            engine::Object* picture = child(root, "Panel");
            ASSERT_NE(picture, nullptr);
            // Holds the captions already measured. Each new one is compared with those before it,
            // so every pair is tested once: five buttons give ten pairs.
            std::vector<Rect> words;
            for (const char* button : c.buttons) {
                engine::Object* b = child(root, button);
                ASSERT_NE(b, nullptr) << button;
                engine::Object* caption = child(*b, "Caption");
                ASSERT_NE(caption, nullptr) << button;
                // An empty caption would pass every position check, so its text is tested first.
                EXPECT_FALSE(caption->GetComponent<engine::Label>()->text().empty()) << button;
                EXPECT_TRUE(t.Inside(bounds(*caption), bounds(*picture))) << button;
                for (const Rect& other : words) EXPECT_FALSE(bounds(*caption).Overlaps(other)) << button;
                words.push_back(bounds(*caption));
            }
        }
}

// While the banner runs nobody can move, so a card may lie over the sticks; from "GO!" on, a stick is
// never under a card: at 16:9 and 20:9 the cards fit between the sticks and stay a while, on a 4:3
// screen they go with the banner.
TEST(ScreenLayoutTest, RuleCardsNeverCoverAStickOnceTheAvatarsAreFree) {
    // lingers tells whether the cards are still up just after the banner ends.
    struct Case {
        Screen screen;
        bool lingers;
    };
    const Case cases[] = {{{1280, 720}, true}, {{1024, 768}, false}, {{2400, 1080}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.screen));
        ScreenLayout t;
        t.Open(c.screen);
        for (int i = 0; i < 4; ++i) t.prefs.SetFloat(game::keys::kNumSkin[i], static_cast<float>(i + 1));
        t.prefs.SetFloat(game::keys::kPlayerScriptMode, game::modes::kPush);
        ASSERT_TRUE(t.engine.LoadSceneNow("Rumble"));
        t.Step(1);
        ASSERT_TRUE(t.Get("RuleCardNear").activeInTree());
        auto* banner = t.scene().FindActive<game::MoveText>();
        while (banner->all) t.Step(1);
        // One more step lets the cards react to the banner's end before they are looked at.
        t.Step(1);
        const char* cards[] = {"RuleCardNear", "RuleCardFar"};
        for (const char* card : cards) {
            EXPECT_EQ(t.Get(card).activeInTree(), c.lingers) << card;
            // Hidden cards cover nothing, so the 4:3 case stops here.
            if (!t.Get(card).activeInTree()) continue;
            for (int k = 1; k <= 4; ++k) {
                // The stick's resting picture is its first child; the name check below guards that
                // order, since another child would make the overlap test meaningless.
                engine::Object* rest = t.Get("Joystick" + std::to_string(k)).children().front();
                ASSERT_EQ(rest->name(), "Hint");
                const Rect r = rest->GetComponent<engine::RectTransform>()->WorldBounds();
                EXPECT_FALSE(t.At(card).Overlaps(r)) << card << " over stick " << k;
            }
        }
        const float linger = t.scene().FindActive<game::RuleCard>()->linger;
        // linger is in seconds and the game runs 60 steps a second, with two steps to spare: a
        // linger of 5 would give 302 steps.
        t.Step(static_cast<int>(linger * 60) + 2);
        EXPECT_FALSE(t.Get("RuleCardNear").activeInTree()) << "gone after its time in any case";
    }
}

}  // namespace
