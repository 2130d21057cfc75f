#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "menu_fixture.h"

namespace {

using frontend_test::MenuFixture;

class MenuOptions : public MenuFixture {
public:
    bool storedAsInt(std::string_view key) const {
        auto it = prefs.values().find(key);
        return it != prefs.values().end() && std::holds_alternative<int>(it->second);
    }
};

TEST_F(MenuOptions, FirstLaunchStartsWithMusicAndSoundOff) {
    Build();
    Frame();
    EXPECT_TRUE(musicBar->activeSelf());
    EXPECT_TRUE(sonBar->activeSelf());
    EXPECT_FALSE(musicMenu->activeSelf());
    EXPECT_TRUE(storedAsInt(game::keys::kMusic));
    EXPECT_TRUE(storedAsInt(game::keys::kSon));
    EXPECT_EQ(prefs.GetInt(game::keys::kMusic), 0);
    EXPECT_EQ(prefs.GetInt(game::keys::kSon), 0);
}

TEST_F(MenuOptions, StoredSwitchesAreTakenAtStartUpAndOnlyOneCountsAsOn) {
    struct Case {
        int stored;
        int expected;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-1, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        engine.LoadEmptyScene("Menu");
        prefs.SetInt(game::keys::kMusic, c.stored);
        prefs.SetInt(game::keys::kSon, c.stored);
        Build();
        Frame(2);
        EXPECT_EQ(prefs.GetInt(game::keys::kMusic), c.expected);
        EXPECT_EQ(prefs.GetInt(game::keys::kSon), c.expected);
        EXPECT_EQ(musicBar->activeSelf(), c.expected == 0);
        EXPECT_EQ(sonBar->activeSelf(), c.expected == 0);
        EXPECT_EQ(musicMenu->activeSelf(), c.expected == 1);
    }
}

TEST_F(MenuOptions, MusicSwitchCountsOncePerFrameAndTheMusicFollowsAFrameLater) {
    Build();
    Frame();
    menu->OptionMen(1);
    Frame();
    EXPECT_TRUE(optionPanel->activeSelf());

    menu->OptionMen(2);
    menu->OptionMen(2);
    Frame();
    EXPECT_EQ(prefs.GetInt(game::keys::kMusic), 1);
    EXPECT_FALSE(musicBar->activeSelf());
    EXPECT_FALSE(musicMenu->activeSelf());  // follows the stored value read before this frame's store
    Frame();
    EXPECT_TRUE(musicMenu->activeSelf());

    // Two presses in two frames switch twice.
    menu->OptionMen(2);
    Frame();
    menu->OptionMen(2);
    Frame(2);
    EXPECT_EQ(prefs.GetInt(game::keys::kMusic), 1);
    EXPECT_TRUE(musicMenu->activeSelf());
    EXPECT_TRUE(optionPanel->activeSelf());  // the panel stayed open throughout

    menu->OptionMen(4);
    Frame();
    EXPECT_FALSE(optionPanel->activeSelf());
}

TEST_F(MenuOptions, SoundSwitchClicksOnlyWhenItSwitchesSoundOn) {
    Build();
    Frame();
    menu->OptionMen(3);  // off -> on: clicks
    Frame(2);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(prefs.GetInt(game::keys::kSon), 1);
    EXPECT_FALSE(sonBar->activeSelf());
    menu->OptionMen(3);  // on -> off: silent
    Frame();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(prefs.GetInt(game::keys::kSon), 0);
    EXPECT_TRUE(sonBar->activeSelf());
}

TEST_F(MenuOptions, HandlersClickOnlyWhenSoundIsOnAndTheyAskForSomething) {
    struct Case {
        const char* name;
        int storedSon;
        int screen;
        std::function<void(game::Menu&)> press;
        bool clicks;
    };
    const Case cases[] = {
        {"options button, sound on", 1, 1, [](game::Menu& m) { m.OptionMen(1); }, true},
        {"options button, sound off", 0, 1, [](game::Menu& m) { m.OptionMen(1); }, false},
        {"music switch, sound on", 1, 1, [](game::Menu& m) { m.OptionMen(2); }, true},
        {"close button, sound on", 1, 1, [](game::Menu& m) { m.OptionMen(4); }, true},
        {"option 0", 1, 1, [](game::Menu& m) { m.OptionMen(0); }, false},
        {"option -1", 1, 1, [](game::Menu& m) { m.OptionMen(-1); }, false},
        // A stored 2 is neither on nor off for the sound switch: it counts as off and never clicks.
        {"options button, Son 2", 2, 1, [](game::Menu& m) { m.OptionMen(1); }, false},
        {"sound switch, Son 2", 2, 1, [](game::Menu& m) { m.OptionMen(3); }, false},
        {"stay button, sound on", 1, 1, [](game::Menu& m) { m.QuitMenu(1); }, true},
        {"stay button, sound off", 0, 1, [](game::Menu& m) { m.QuitMenu(1); }, false},
        {"quit 0", 1, 1, [](game::Menu& m) { m.QuitMenu(0); }, false},
        {"leaving the title", 1, 1, [](game::Menu& m) { m.changescene(2); }, false},
        {"leaving character selection", 1, 2, [](game::Menu& m) { m.changescene(1); }, true},
        {"leaving mode selection", 1, 3, [](game::Menu& m) { m.changescene(2); }, true},
        {"leaving a screen, sound off", 0, 3, [](game::Menu& m) { m.changescene(2); }, false},
        {"a mode, sound on", 1, 3, [](game::Menu& m) { m.chargegame(2); }, true},
        {"mode 0", 1, 3, [](game::Menu& m) { m.chargegame(0); }, false},
        {"a mode, sound off", 0, 3, [](game::Menu& m) { m.chargegame(1); }, false},
        {"play, sound on", 1, 3, [](game::Menu& m) { m.StartGame(true); }, true},
        {"play false", 1, 3, [](game::Menu& m) { m.StartGame(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.LoadEmptyScene("Menu");
        prefs.SetInt(game::keys::kSon, c.storedSon);
        Build(0.5f, 4.5f, c.screen);
        // The first frame step reads the store; handlers go by what it read.
        engine.Frame(kDt);
        c.press(*menu);
        Frame();
        EXPECT_EQ(clicks(), c.clicks ? 1 : 0);
    }
}

TEST_F(MenuOptions, EscapeOnTheTitleClosesOptionsBeforeOpeningTheQuitConfirmation) {
    Build();
    Frame();
    menu->OptionMen(1);
    Frame();
    ASSERT_TRUE(optionPanel->activeSelf());

    Escape();  // asks the panel to close, opens nothing
    EXPECT_FALSE(quitPanel->activeSelf());
    Frame();
    EXPECT_FALSE(optionPanel->activeSelf());
    EXPECT_FALSE(quitPanel->activeSelf());

    Escape();  // now the confirmation opens at once
    EXPECT_TRUE(quitPanel->activeSelf());
    Escape();  // and closes in the next frame step
    EXPECT_TRUE(quitPanel->activeSelf());
    Frame();
    EXPECT_FALSE(quitPanel->activeSelf());
    Escape();
    EXPECT_TRUE(quitPanel->activeSelf());
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(MenuOptions, OneEscapeDoesOneThingWithBothPanelsOpen) {
    Build();
    Frame();
    Escape();
    menu->OptionMen(1);
    Frame();
    ASSERT_TRUE(quitPanel->activeSelf());
    ASSERT_TRUE(optionPanel->activeSelf());
    Escape();
    Frame();
    EXPECT_FALSE(optionPanel->activeSelf());
    EXPECT_TRUE(quitPanel->activeSelf());
    Escape();
    Frame();
    EXPECT_FALSE(quitPanel->activeSelf());
}

TEST_F(MenuOptions, EscapeOffTheTitleLeavesThePanelsAlone) {
    Build(0.5f, 4.5f, 2);
    Frame();
    menu->OptionMen(1);
    Frame();
    Escape();  // back to the title, nothing else
    EXPECT_EQ(menu->scenenumero, 1);
    Frame(2);
    EXPECT_TRUE(optionPanel->activeSelf());
    EXPECT_FALSE(quitPanel->activeSelf());
}

TEST_F(MenuOptions, QuitConfirmationButtons) {
    Build();
    Frame();
    Escape();
    ASSERT_TRUE(quitPanel->activeSelf());
    menu->QuitMenu(1);  // stay
    Frame();
    EXPECT_FALSE(quitPanel->activeSelf());
    EXPECT_FALSE(engine.quitRequested());

    Escape();
    menu->QuitMenu(2);  // quit
    Frame();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
